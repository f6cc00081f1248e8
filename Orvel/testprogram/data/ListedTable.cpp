#include "ListedTable.h"

#include "Recordset.h"
#include "TableNameRule.h"

#include <algorithm>

namespace vesk::ListedTable {

bool isListed(Database &db, const QString &list, const QString &field, const QString &name)
{
    const QString wanted = name.trimmed();
    const QString column = Database::quoteIdentifier(field);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(column, Database::quoteIdentifier(list));
    // A name of ASCII characters alone can only match, without regard to
    // case, a row the engine's own folding finds, a row holding other
    // characters (the Kelvin sign folds to "k") or one that is no text: only
    // those rows are read back, so a long list costs little per new name.
    const bool ascii = std::all_of(wanted.begin(), wanted.end(), [](QChar c) { return c.unicode() < 0x80; });
    QVariantList values;
    if (ascii) {
        sql += QStringLiteral(" WHERE %1 = ? COLLATE NOCASE OR %1 GLOB '*[^ -~]*' OR typeof(%1) <> 'text'")
                   .arg(column);
        values << wanted;
    }
    Recordset names = Recordset::openQuery(db, sql, values);
    return names.findFirst(field, wanted);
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
