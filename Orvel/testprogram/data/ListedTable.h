#pragma once

#include "Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// Tables that a name list of the file lists, one row per table (plans in
// [Test Plan Names], paths in [PathNames]).
namespace vesk::ListedTable {

// A statement that creates the one table or index `name`.
using Creation = Database::Creation;

// The name as `list` spells it (trimmed) in its first row whose `field`,
// trimmed, is `name` (trimmed) without regard to case; empty when none is.
QString listedName(Database &db, const QString &list, const QString &field, const QString &name);

// Whether `list` has such a row.
bool isListed(Database &db, const QString &list, const QString &field, const QString &name);

// Makes the table that `list` will list under `name` (trimmed): refuses a name
// that cannot name a new table (TableNameRule::checkNewTable with `maxLength`,
// `ownTables` and `kind`), runs `createStatements(name)` (the table, made with its column
// limits by ColumnLimits::createTable, and its indexes) and adds its row. Throws a DatabaseError; the
// caller's transaction takes a half-made table away again.
void create(Database &db, const QString &list, const QString &field, const QString &name,
            QList<Creation> (*createStatements)(const QString &trimmedName), int maxLength,
            const QStringList &ownTables, const QString &kind);

// Drops the table that `list` lists under `name` (matched as by listedName) and
// removes its row, in one transaction. The row found names the table, under
// its stored spelling; a listed name that is one of `ownTables` is refused.
// Returns false when the name is not listed (nothing changes); throws a
// DatabaseError when refused or when the engine fails (nothing changes).
bool drop(Database &db, const QString &list, const QString &field, const QString &name,
          const QStringList &ownTables);

} // namespace vesk::ListedTable
