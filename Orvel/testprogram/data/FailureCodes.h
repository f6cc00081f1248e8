#pragma once

#include "CatalogueText.h"

#include "common/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vesk {

class Database;

// The service centre's failure descriptions and their numeric codes, kept in
// the table [Failure Codes] of the failure-codes database and edited as one
// text: one "description~code" line per failure. The first "~" of a line
// separates the two; the description may be empty, the code must read as a
// number. Lines end with CR LF or LF (a text box hands back either); one line
// end after the last line is allowed, no empty line anywhere.
class FailureCodes {
public:
    struct Entry {
        QString description;
        QString code;
        bool operator==(const Entry &) const = default;
    };

    // How much of a failure code a stored results line keeps: a run records a
    // chosen code as a line titled with the description and measuring the
    // code, and the results file keeps each to its column's width (none: no
    // limit). A code that does not fit is refused, never stored cut.
    struct Room {
        std::optional<int> description;
        std::optional<int> code;

        // The room that the results file's result lines give (none while it is closed).
        static Room in(Database &results);
        // Whether a line keeps the entry whole (characters as the engine counts them).
        bool keeps(const Entry &entry) const;
        // The limits as a sentence of the messages that refuse an entry.
        QString limits() const;
    };

    // `room`: what a results line keeps; the page refuses a longer entry.
    FailureCodes(Database &database, Dialogs &dialogs, CatalogueText catalogue, Room room = {});

    // The table as text, ordered by description, lines joined by "\n", no
    // line end after the last; an empty (Null) field reads as "".
    QString LoadFailureCodes();
    // Checks the whole text first (13519 for a wrong line, a message naming
    // the room for an entry a results line cannot keep; nothing touched),
    // then replaces the table by the text's entries in one transaction: a
    // failure (13521, followed by its reason) keeps the old list whole. Tells
    // the operator the outcome; true when saved.
    bool SaveFailureCodes(const QString &text);

    // The text's lines, or nothing when one is wrong (the text is refused).
    static std::optional<QList<Entry>> entries(const QString &text);
    // One "description~code" line split at its first "~", both parts without
    // blanks at either end; a line without "~" is all description.
    static Entry entry(const QString &line);
    // Whether a code reads as a number: blanks around it, an optional sign,
    // digits with at most one decimal point.
    static bool isCode(const QString &code);

private:
    Database &m_db;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    Room m_room;
};

} // namespace vesk
