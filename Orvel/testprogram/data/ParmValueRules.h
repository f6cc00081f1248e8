#pragma once

#include "CatalogueText.h"
#include "GridKeys.h"

#include <QList>
#include <QString>

namespace vesk {

// What each parameter type allows: the keys a value cell takes while typing,
// the check and normal form of an edited value, and the entries of a list
// parameter. Plain functions of the type code, the allowed settings
// ([Parm Info]) and the text, so the parameter grids and tests share them.
//
// Type codes ([Parm Type], compared as text):
//   "1" a number with an optional sign and decimal point
//   "2" one entry of a list ([Parm Info] display entries, [Code Parm Info] codes)
//   "3" a list of whole numbers, each with optional band letters L, M, U
//   "4" free text
//   "5" a whole number with one optional letter L, M or U
//   "6" a whole number without sign
//   "7" a whole number with an optional sign
// Any other code restricts nothing.
class ParmValueRules {
public:
    // A stored parameter value holds at most this many characters.
    static constexpr int MaxValueLength = 50;

    struct Verdict {
        // The value may be stored, as `value`.
        bool ok = true;
        QString value;
        // A type "3" list was longer than MaxValueLength and was cut back to
        // whole items; the operator is told (13033 / 13034).
        bool truncated = false;
        // Refused for its length alone: the refusal names the type's form,
        // which says how long a value may be, rather than the settings.
        bool tooLong = false;
    };

    // Checks and normalises an edited value of `type` against the row's
    // [Parm Info] (allowed settings, or a list's display entries) and
    // [Code Parm Info]. A value of a numeric type must be a number of its form
    // even when nothing else is said, and no longer than a stored value may
    // be; without allowed settings it may also be empty, as may a type "3"
    // list (every item taken out). A list value must be one of its codes; a
    // refused value is never partly kept.
    static Verdict Validate(const QString &type, const QString &value, const QString &parmInfo,
                            const QString &codeParmInfo = QString());
    // Whether value (trimmed) is one whole code of the list, "es" being none of "Yes,No".
    static bool IsListCode(const QString &value, const QString &codeParmInfo);

    // What a value of `type` must look like, for a refusal when the parameter
    // stores no allowed settings or the value is too long ("whole numbers
    // (up to 50 characters)").
    static QString FormText(const QString &type);
    // "Only settings of <allowed> are allowed." from the catalogue (13035, 13036).
    static QString RefusalText(const QString &allowed, const CatalogueText &catalogue);

    // A key typed into a value cell of `type` that holds `text`. Escape always
    // passes unchanged.
    static GridKeys::Typed CellTypeKeyFilter(const QString &type, const QString &text, QChar key);
    // Digits and Backspace pass; "-" passes and empties the cell; everything
    // else, Escape included, is swallowed.
    static GridKeys::Typed SignedDigitKeyFilter(const QString &text, QChar key);

    // One entry of a list parameter: the code stored and the text shown.
    struct ListEntry {
        QString code;
        QString text;
    };
    // The entries of a list, display entry and code paired by position. A
    // display entry "r$<id>" shows catalogue text <id>, "n$<text>" shows the
    // text itself; an entry with neither prefix shows its code.
    static QList<ListEntry> ListEntries(const QString &parmInfo, const QString &codeParmInfo,
                                        const CatalogueText &catalogue);
    // The text a stored value shows: for a list parameter the text of the
    // entry whose code equals the value (its own row's list), else the value.
    static QString DisplayText(const QString &type, const QString &value, const QString &parmInfo,
                               const QString &codeParmInfo, const CatalogueText &catalogue);
    static bool IsListType(const QString &type) { return type.trimmed() == u"2"; }

private:
    static bool CheckWithLetters(QString &value, const QString &allowed, bool lettersAllowed);
    static Verdict RebuildChannelList(const QString &value, const QString &allowed);
};

} // namespace vesk
