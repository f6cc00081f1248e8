#pragma once

#include <QString>
#include <QStringList>

// The rule for names that the operator gives to tables of their own (test
// plans, cable paths): such a name becomes a table and an index of the file,
// so it is checked before it reaches SQL.
namespace vesk {
class Database;
}

namespace vesk::TableNameRule {

// Throws a DatabaseError (BadName) saying why `trimmedName` cannot name a new
// table: empty, longer than `maxLength` characters (the width of what is
// named: DefPublics::PlanNameWidth, BuildPathLoss::PathNameWidth), holding
// "]" or a control character, one of `ownTables` (ignoring case) or a name
// reserved by the engine. `kind` names what is being named in the message
// ("plan", "path").
void check(const QString &trimmedName, int maxLength, const QStringList &ownTables, const QString &kind);

// check(), and also refuses a name that `db` already uses for any table,
// index, view or trigger: index names are global in a file, so such a name
// could not become a table with its index.
void checkNewTable(Database &db, const QString &trimmedName, int maxLength, const QStringList &ownTables,
                   const QString &kind);

// Whether a name is one of the file's own tables, ignoring case.
bool isOwnTable(const QString &name, const QStringList &ownTables);

} // namespace vesk::TableNameRule
