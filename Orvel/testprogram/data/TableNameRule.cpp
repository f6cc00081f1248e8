#include "TableNameRule.h"

#include "Database.h"
#include "NameRule.h"

#include <algorithm>

namespace vesk::TableNameRule {

bool isOwnTable(const QString &name, const QStringList &ownTables)
{
    const QString key = NameRule::key(name);
    return std::any_of(ownTables.begin(), ownTables.end(),
                       [&](const QString &own) { return NameRule::key(own) == key; });
}

void check(const QString &name, int maxLength, const QStringList &ownTables, const QString &kind)
{
    auto refuse = [&](const QString &why) {
        throw DatabaseError(DatabaseError::BadName,
                            QStringLiteral("The %1 name '%2' %3.").arg(kind, name, why));
    };
    if (name.isEmpty())
        refuse(QStringLiteral("is empty"));
    if (Database::characterCount(name) > maxLength)
        refuse(QStringLiteral("is longer than %1 characters").arg(maxLength));
    if (name.contains(u']'))
        refuse(QStringLiteral("holds a \"]\""));
    if (isOwnTable(name, ownTables))
        refuse(QStringLiteral("is the name of one of the database's own tables"));
    Database::checkIdentifier(name);
}

void checkNewTable(Database &db, const QString &name, int maxLength, const QStringList &ownTables,
                   const QString &kind)
{
    check(name, maxLength, ownTables, kind);
    if (db.nameInUse(name))
        throw DatabaseError(DatabaseError::BadName,
                            QStringLiteral("The name '%1' is already used in the database.").arg(name));
}

} // namespace vesk::TableNameRule
