/*
 * Holds the per-type rules for parameter value cells as static functions with no state of their
 * own. Key filters decide which keys a cell takes while typing, and Validate checks the finished
 * edit. Validate branches on the trimmed type code. Numeric types pass an anchored pattern, the
 * length limit and CheckWithLetters, which hands the number to AllowedSettings::Check. Type "3"
 * lists are rebuilt item by item by RebuildChannelList, and type "2" values must equal one listed
 * code. ListEntries pairs display entries with codes, and DisplayText uses those pairs to show a
 * stored code as its text.
 */
#include "ParmValueRules.h"

#include "AllowedSettings.h"

#include "common/NumberText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace vesk {

namespace {

bool isDigit(QChar key) { return key >= u'0' && key <= u'9'; }
// Takes the band letters in either case; callers uppercase them where the stored form needs it.
bool isBandLetter(QChar key) { return QStringLiteral("LMUlmu").contains(key); }

// Digits and Backspace pass, and the extra keys a type takes.
GridKeys::Typed passDigitsAnd(const QString &text, QChar key, const QString &extra)
{
    const bool passes = isDigit(key) || key == QChar(GridKeys::Backspace) || extra.contains(key);
    // A null QChar in the result swallows the key, and the cell text comes back unchanged either
    // way.
    return {passes ? key : QChar(), text};
}

bool matches(const QString &pattern, const QString &text)
{
    // Anchoring makes the whole text match, so "12a" fails "[0-9]+" although "12" alone would
    // match.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

} // namespace

QString ParmValueRules::RefusalText(const QString &allowed, const CatalogueText &catalogue)
{
    // The allowed settings sit between two catalogue texts, with one blank on each side.
    return catalogue(13035) + u' ' + allowed + u' ' + catalogue(13036);
}

QString ParmValueRules::FormText(const QString &type)
{
    const QString code = type.trimmed();
    // Codes "2" and "4", and any unknown code, fall through to "texts".
    const char *form = code == u"1"   ? "numbers"
                       : code == u"3" ? "lists of whole numbers, each with the letters L, M, U"
                       : code == u"5" ? "whole numbers with one letter L, M or U"
                       : code == u"6" ? "whole numbers without sign"
                       : code == u"7" ? "whole numbers"
                                      : "texts";
    return QCoreApplication::translate("ParmValueRules", form) +
           QCoreApplication::translate("ParmValueRules", " (up to %1 characters)").arg(MaxValueLength);
}

// Works on value in place: a trailing band letter is split off, the number is checked, and the
// letter is put back uppercased, even when the check fails.
bool ParmValueRules::CheckWithLetters(QString &value, const QString &allowed, bool lettersAllowed)
{
    // Returns before any letter handling, so with no allowed settings the value keeps its letter's
    // case.
    if (allowed.trimmed().isEmpty())
        return true;
    QString letter;
    // Needs at least two characters, so a lone "L" is never split off and then fails the decimal
    // check.
    if (lettersAllowed && value.size() >= 2 && isBandLetter(value.back())) {
        letter = value.back().toUpper();
        value.chop(1);
    }
    const bool ok = num::IsDecimalText(value) && AllowedSettings::Check(value.toDouble(), allowed).ok;
    value += letter;
    return ok;
}

ParmValueRules::Verdict ParmValueRules::RebuildChannelList(const QString &value, const QString &allowed)
{
    QString rest = value;
    QString list;
    int start = 0;
    int end = 0;
    // As the loop and mid(start - 1) use them, start counts from 1 and 0 means no number is left;
    // end is where the number stops in rest.
    AllowedSettings::FindNumericSpan(rest, false, false, start, end);
    while (start > 0) {
        // Each band letter at most once, in the order L, M, U.
        for (const QChar letter : {u'L', u'M', u'U'}) {
            // Example: in "12LMx" all three letters are taken, giving "12LM". In "12UL" only U is
            // taken, because L was tested first, and the L is left for the next search.
            if (end < rest.size() && rest.at(end).toUpper() == letter)
                ++end;
        }
        // Whatever lies between items is never copied, so separators come out as single commas:
        // "3, 5l ;7" becomes "3,5L,7".
        QString item = rest.mid(start - 1, end - start + 1).toUpper();
        // One refused item refuses the whole list: the old value stays.
        if (!CheckWithLetters(item, allowed, true))
            return {false, {}, false};
        list += item;
        rest = rest.mid(end);
        AllowedSettings::FindNumericSpan(rest, false, false, start, end);
        if (start > 0)
            list += u',';
    }
    // A list without items is stored empty (a text, not a Null): the
    // channels it named are taken out.
    if (list.isEmpty())
        return {true, QStringLiteral(""), false};
    // lastIndexOf searches backward from index 50, so left(comma) holds at most 50 characters.
    // Example: a 60-character list with commas at 45 and 55 is cut to its first 45 characters.
    if (list.size() <= MaxValueLength)
        return {true, list, false};
    // Cut back to whole items: before the last "," that leaves at most 50.
    const int comma = list.lastIndexOf(u',', MaxValueLength);
    // Also reached when the first comma lies beyond index 50, that is, when the first item alone
    // is too long.
    if (comma < 0)
        return {false, {}, false, true}; // one item longer than a value may be
    return {true, list.left(comma), true};
}

bool ParmValueRules::IsListCode(const QString &value, const QString &codeParmInfo)
{
    const QString code = value.trimmed();
    // An empty codeParmInfo splits into one empty code, so only a blank value matches it.
    const QStringList codes = codeParmInfo.split(u',');
    // The comparison is exact and case-sensitive after trimming both sides.
    return std::any_of(codes.begin(), codes.end(),
                       [&](const QString &listed) { return listed.trimmed() == code; });
}

ParmValueRules::Verdict ParmValueRules::Validate(const QString &type, const QString &value,
                                                 const QString &parmInfo, const QString &codeParmInfo)
{
    const QString &allowed = parmInfo;
    const QString code = type.trimmed();
    QString trimmed = value.trimmed();
    // Shared by the numeric types, and it keeps the order of the checks. A blank value with
    // allowed settings fails the pattern, since every form needs a digit.
    const auto checked = [&](const QString &form, bool letters) -> Verdict {
        // Without allowed settings any value of the form passes, no value too
        // (stored as an empty text: a Null would stop a later merge of the plan).
        if (trimmed.isEmpty() && allowed.trimmed().isEmpty())
            return {true, QStringLiteral(""), false};
        if (!matches(form, trimmed))
            return {false, {}, false};
        if (trimmed.size() > MaxValueLength)
            return {false, {}, false, true};
        const bool ok = CheckWithLetters(trimmed, allowed, letters);
        // On success the trimmed value is stored, with any band letter uppercased.
        return {ok, ok ? trimmed : QString(), false};
    };
    if (code == u"1")
        return checked(QStringLiteral("-?([0-9]+\\.?[0-9]*|\\.[0-9]+)"), false);
    if (code == u"6")
        return checked(QStringLiteral("[0-9]+"), false);
    if (code == u"7")
        return checked(QStringLiteral("-?[0-9]+"), false);
    if (code == u"5") {
        // Uppercased before the pattern, which takes only capital L, M and U: "12m" becomes "12M".
        if (!trimmed.isEmpty() && isBandLetter(trimmed.back()))
            trimmed.back() = trimmed.back().toUpper();
        return checked(QStringLiteral("[0-9]+[LMU]?"), true);
    }
    if (code == u"3")
        return RebuildChannelList(value, allowed);
    if (code == u"2") {
        const bool ok = IsListCode(value, codeParmInfo);
        return {ok, ok ? value.trimmed() : QString(), false};
    }
    // Free text and unknown types: only the stored length is limited.
    if (value.size() > MaxValueLength)
        return {false, {}, false, true};
    return {true, value, false};
}

GridKeys::Typed ParmValueRules::SignedDigitKeyFilter(const QString &text, QChar key)
{
    // The minus key is returned with an empty text.
    if (key == u'-')
        return {key, QString()};
    return passDigitsAnd(text, key, QString());
}

GridKeys::Typed ParmValueRules::CellTypeKeyFilter(const QString &type, const QString &text, QChar key)
{
    // Checked before the type, so even type "2", which swallows every other key, lets Escape
    // through.
    if (key == QChar(GridKeys::Escape))
        return {key, text};
    const QString code = type.trimmed();
    if (code == u"1")
        return GridKeys::NumericKeyFilter(text, key);
    if (code == u"2")
        return {QChar(), text}; // chosen from the list
    if (code == u"3")
        return passDigitsAnd(text, key, QStringLiteral("umlUML,"));
    if (code == u"5")
        return passDigitsAnd(text, key, QStringLiteral("umlUML"));
    if (code == u"6")
        return passDigitsAnd(text, key, QString());
    if (code == u"7")
        return SignedDigitKeyFilter(text, key);
    // Type "4" and unknown codes take every key.
    return {key, text};
}

QList<ParmValueRules::ListEntry> ParmValueRules::ListEntries(const QString &parmInfo,
                                                             const QString &codeParmInfo,
                                                             const CatalogueText &catalogue)
{
    const QStringList shown = parmInfo.split(u',');
    const QStringList codes = codeParmInfo.split(u',');
    QList<ListEntry> entries;
    // Extra entries on the longer side are dropped.
    for (int i = 0; i < std::min(shown.size(), codes.size()); ++i) {
        const QString entry = shown.at(i).trimmed();
        const QString code = codes.at(i).trimmed();
        QString text = code;
        if (entry.startsWith(u"r$", Qt::CaseInsensitive)) {
            bool ok = false;
            // When the id after "r$" is no number, the entry keeps showing its code. Example:
            // "r$7" shows catalogue text 7.
            const int id = entry.mid(2).trimmed().toInt(&ok);
            if (ok)
                text = catalogue(id);
        } else if (entry.startsWith(u"n$", Qt::CaseInsensitive)) {
            // The text after "n$" is used as it stands; only the whole entry was trimmed.
            text = entry.mid(2);
        }
        entries.append({code, text});
    }
    return entries;
}

QString ParmValueRules::DisplayText(const QString &type, const QString &value, const QString &parmInfo,
                                    const QString &codeParmInfo, const CatalogueText &catalogue)
{
    // Numbers are shown as they are stored, whatever the list says.
    if (!IsListType(type) || num::IsDecimalText(value))
        return value;
    const QString code = value.trimmed();
    for (const ListEntry &entry : ListEntries(parmInfo, codeParmInfo, catalogue)) {
        if (entry.code == code)
            return entry.text;
    }
    // An unmatched code is shown as stored.
    return value;
}

} // namespace vesk
