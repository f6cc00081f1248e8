#include "ListedTable.h"

#include "ColumnLimits.h"
#include "Recordset.h"
#include "TableNameRule.h"

namespace vesk::ListedTable {

bool isListed(Database &db, const QString &list, const QString &field, const QString &name)
{
    Recordset names = Recordset::openTable(db, list);
    return names.findFirst(field, name.trimmed());
}

void create(Database &db, const QString &list, const QString &field, const QString &name,
            QList<Creation> (*createStatements)(const QString &trimmedName), const QStringList &ownTables,
            const QString &kind)
{
    // Checked before any statement is made of it: the rule says best why a
    // name cannot serve.
    TableNameRule::checkNewTable(db, name, ownTables, kind);
    for (const Creation &statement : createStatements(name))
        db.executeCreating(statement.sql, statement.name);
    ColumnLimits::enforce(db, name);
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                   .arg(Database::quoteIdentifier(list), Database::quoteIdentifier(field)),
               {name});
}

bool drop(Database &db, const QString &list, const QString &field, const QString &name,
          const QStringList &ownTables)
{
    Recordset names = Recordset::openTable(db, list);
    if (!names.findFirst(field, name.trimmed()))
        return false;
    // The search ignores case, the engine's text comparison does not: the
    // row found names the table.
    const QString table = names.value(field).toString().trimmed();
    if (TableNameRule::isOwnTable(table, ownTables))
        throw DatabaseError(DatabaseError::BadName,
                            QStringLiteral("'%1' is one of the database's own tables.").arg(table));
    Database::Transaction transaction(db);
    // A name row without its table is an error to report, not a name to
    // forget quietly: the engine's own complaint names the missing table.
    db.execute(QStringLiteral("DROP TABLE %1").arg(Database::quoteIdentifier(table)));
    names.remove();
    transaction.commit();
    return true;
}

} // namespace vesk::ListedTable
