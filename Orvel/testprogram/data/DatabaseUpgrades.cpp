#include "DatabaseUpgrades.h"

#include "ColumnLimits.h"

namespace vesk {

namespace {

const QString resultsTable = QStringLiteral("TestResults");

void addKeyToResults(Database &db)
{
    // Asked of the engine's own schema, without a statement: every opening
    // asks, and almost every file has its key.
    const std::optional<QStringList> lacked =
        db.lackedColumns(QStringLiteral("main"), resultsTable, {QStringLiteral("ID")});
    if (!lacked || lacked->isEmpty())
        return;

    // The engine cannot add a key column in front, so the table is rebuilt
    // from its own definition with ID put before the first column (defaults,
    // comparison rules and checks stay as they were), and the old rows are
    // numbered in their stored order.
    const QString definition =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                 "COLLATE NOCASE"),
                  {resultsTable})
            .toString();
    // The table's name holds no parenthesis, so the first one opens the column list.
    const qsizetype open = definition.indexOf(u'(');
    if (open < 0)
        throw DatabaseError(
            DatabaseError::Engine,
            QStringLiteral("The definition of TestResults cannot be read: %1").arg(definition));
    const QList<Database::Column> columns = db.columns(resultsTable);
    QStringList companions;
    const Database::Rows defined =
        db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
                                "tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid"),
                 {resultsTable});
    for (const QVariantList &row : defined.rows)
        companions << row.first().toString();
    // A name of the file's own is never taken over (nor shown in an error).
    QString work = QStringLiteral("TestResults_upgrade");
    for (int n = 2; db.nameInUse(work); ++n)
        work = QStringLiteral("TestResults_upgrade%1").arg(n);

    Database::Transaction transaction(db);
    QStringList names;
    for (const Database::Column &column : columns)
        names << Database::quoteIdentifier(column.name);
    db.execute(
        QStringLiteral("CREATE TABLE %1 (\"ID\" INTEGER NOT NULL CONSTRAINT \"PrimaryKey\" PRIMARY KEY "
                       "AUTOINCREMENT, %2")
            .arg(Database::quoteIdentifier(work), definition.mid(open + 1)));
    db.execute(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
            .arg(Database::quoteIdentifier(work), names.join(u','), Database::quoteIdentifier(resultsTable)));
    db.execute(QStringLiteral("DROP TABLE %1").arg(Database::quoteIdentifier(resultsTable)));
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                   .arg(Database::quoteIdentifier(work), Database::quoteIdentifier(resultsTable)));
    // The table's own indexes and triggers go with it; they are made again
    // as they were defined.
    for (const QString &statement : companions)
        db.execute(statement);
    db.execute(QStringLiteral("UPDATE DatabaseID SET DBVersion = ? WHERE rowid = (SELECT min(rowid) FROM "
                              "DatabaseID) AND DBVersion = ?"),
               {QString::fromLatin1(DatabaseUpgrades::ResultsVersion),
                QString::fromLatin1(DatabaseUpgrades::OldResultsVersion)});
    transaction.commit();
}

void widenApplicationDescription(Database &db)
{
    const Database::Rows identity =
        db.query(QStringLiteral("SELECT DBName FROM DatabaseID ORDER BY rowid LIMIT 1"));
    if (identity.isEmpty())
        throw DatabaseError(DatabaseError::ItemNotFound, QStringLiteral("No current record."));
    if (identity.rows.first().first().toString().trimmed() != QLatin1String("Orvel APP"))
        return;
    Database::Transaction transaction(db);
    const Database::Rows first = db.query(
        QStringLiteral("SELECT rowid, \"Info Value\" FROM \"Application Info\" ORDER BY rowid LIMIT 1"));
    if (!first.isEmpty() &&
        first.rows.first().at(1).toString().trimmed() == QLatin1String(DatabaseUpgrades::OldAppDescription)) {
        db.execute(QStringLiteral("UPDATE \"Application Info\" SET \"Info Value\" = ? WHERE rowid = ?"),
                   {QString::fromUtf8(DatabaseUpgrades::AppDescription), first.rows.first().at(0)});
    }
    transaction.commit();
}

} // namespace

// Each upgrade ends with the column limits, after any rebuild of a table, so
// that every table of the file holds its declared types from here on.
void DatabaseUpgrades::UpgradeResultsDatabase(Database &db)
{
    addKeyToResults(db);
    ColumnLimits::enforceOnEveryTable(db);
}

void DatabaseUpgrades::UpgradeApplicationInfo(Database &db)
{
    widenApplicationDescription(db);
    ColumnLimits::enforceOnEveryTable(db);
}

void DatabaseUpgrades::UpgradeSupportDatabase(Database &db) { ColumnLimits::enforceOnEveryTable(db); }

} // namespace vesk
