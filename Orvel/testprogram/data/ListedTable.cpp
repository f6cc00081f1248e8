#include "ListedTable.h"

#include "Recordset.h"
#include "TableNameRule.h"

namespace vesk::ListedTable {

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
