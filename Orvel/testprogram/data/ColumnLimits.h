#pragma once

#include "Database.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include <utility>

namespace vesk {

// Makes a table's declared column types hold for every writer of the file:
// TEXT (n) takes at most n characters, INTEGER whole numbers of 16 bits, LONG
// of 32 bits, and INTEGER, LONG and DOUBLE take no text that is not a number.
// The engine itself stores whatever it is given, so each table gets two
// triggers (on insert and on update) that refuse a value that does not fit
// before anything is written; the statement fails with the engine-style
// error (3163 too long, 3349 overflow, 3421 not a number) and changes nothing.
// An update checks only the values it changes, so a row stored before the
// limits held can still be renumbered or edited elsewhere.
//
// A table the program makes itself gets the same checks as constraints of
// its own instead (createTable): they hold from its first row on and refuse
// with the same numbers and descriptions, an update is checked only on the
// columns it sets, and they come with the CREATE TABLE where the triggers
// would take four more statements, each a change of the schema that the
// engine parses again (making many plans in one go is dominated by those).
class ColumnLimits {
public:
    // The CREATE TABLE statement of a new table whose columns, each a name
    // and its declared type in order, carry their limits as constraints.
    using ColumnType = std::pair<QString, QString>;
    static QString createTable(const QString &table, const QList<ColumnType> &columns);
    // Adds (or renews) the triggers of one table from its declared types.
    static void enforce(Database &db, const QString &table);
    // The same for every table of the file that lacks them (a table whose
    // name or columns no name check of this program passes is skipped).
    static void enforceOnEveryTable(Database &db);
    // Whether the table has its triggers or was made with its constraints.
    static bool enforced(Database &db, const QString &table);

    // The most characters a column of this declared type takes ("TEXT (50)"
    // takes 50); none for a type without a width. Forms size their fields by
    // it, so that they never take a text that storing would refuse.
    static std::optional<int> textWidth(const QString &declaredType);
    // The width of each column of a table that has one, by column name.
    static QHash<QString, int> textWidths(Database &db, const QString &table);

    // The triggers' names. Like index names they are global in a file; the
    // fixed words make them longer than any plan or path name can be.
    static QString insertTriggerName(const QString &table);
    static QString updateTriggerName(const QString &table);

    // Engine-style numbers of a refused value.
    static constexpr qint32 TooLong = 3163;
    static constexpr qint32 Overflow = 3349;
    static constexpr qint32 NotANumber = 3421;
};

} // namespace vesk
