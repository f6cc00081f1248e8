#include "ListedTable.h"

#include "Database.h"
#include "NameRule.h"
#include "TableNameRule.h"

#include <algorithm>
#include <optional>

namespace vesk::ListedTable {

namespace {

// The first row of `list` (in stored order) whose `field` is the same name
// as `name` (NameRule).
struct Listed {
    qint64 rowid = 0;
    QString name; // as the list spells it, trimmed
};

std::optional<Listed> find(Database &db, const QString &list, const QString &field, const QString &name)
{
    const QString wanted = name.trimmed();
    const QString column = Database::quoteIdentifier(field);
    // The file's own tables (main), even while another file is attached.
    QString sql =
        QStringLiteral("SELECT rowid, %1 FROM main.%2").arg(column, Database::quoteIdentifier(list));
    // A name of ASCII characters alone can only match, without regard to
    // case, a row the engine's own folding finds, a row holding other
    // characters (the Kelvin sign folds to "k", a tab is a blank to trim) or
    // one that is no text: only those rows are read back, so a long list
    // costs little per new name.
    const bool ascii = std::all_of(wanted.begin(), wanted.end(), [](QChar c) { return c.unicode() < 0x80; });
    QVariantList values;
    if (ascii) {
        sql +=
            QStringLiteral(" WHERE trim(%1) = ? COLLATE NOCASE OR %1 GLOB '*[^ -~]*' OR typeof(%1) <> 'text'")
                .arg(column);
        values << wanted;
    }
    sql += QStringLiteral(" ORDER BY rowid");
    for (const QVariantList &row : db.query(sql, values).rows) {
        if (row.at(1).isNull())
            continue;
        const QString stored = row.at(1).toString().trimmed();
        if (NameRule::same(stored, wanted))
            return Listed{row.at(0).toLongLong(), stored};
    }
    return std::nullopt;
}

} // namespace

QString listedName(Database &db, const QString &list, const QString &field, const QString &name)
{
    const std::optional<Listed> listed = find(db, list, field, name);
    return listed ? listed->name : QString();
}

bool isListed(Database &db, const QString &list, const QString &field, const QString &name)
{
    return find(db, list, field, name).has_value();
}

void create(Database &db, const QString &list, const QString &field, const QString &name,
            QList<Creation> (*createStatements)(const QString &trimmedName), int maxLength,
            const QStringList &ownTables, const QString &kind)
{
    // Checked before any statement is made of it: the rule says best why a
    // name cannot serve.
    TableNameRule::checkNewTable(db, name, maxLength, ownTables, kind);
    db.executeCreating(createStatements(name));
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                   .arg(Database::quoteIdentifier(list), Database::quoteIdentifier(field)),
               {name});
}

bool drop(Database &db, const QString &list, const QString &field, const QString &name,
          const QStringList &ownTables)
{
    const std::optional<Listed> listed = find(db, list, field, name);
    if (!listed)
        return false;
    // The search ignores case, the engine's text comparison does not: the
    // row found names the table.
    const QString &table = listed->name;
    if (TableNameRule::isOwnTable(table, ownTables))
        throw DatabaseError(DatabaseError::BadName,
                            QStringLiteral("'%1' is one of the database's own tables.").arg(table));
    Database::Transaction transaction(db);
    // A name row without its table is an error to report, not a name to
    // forget quietly: the engine's own complaint names the missing table.
    db.execute(QStringLiteral("DROP TABLE main.%1").arg(Database::quoteIdentifier(table)));
    db.execute(QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?").arg(Database::quoteIdentifier(list)),
               {listed->rowid});
    transaction.commit();
    return true;
}

} // namespace vesk::ListedTable
