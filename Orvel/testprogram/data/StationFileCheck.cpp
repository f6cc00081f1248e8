#include "StationFileCheck.h"

#include "Database.h"
#include "DatabaseFiles.h"
#include "ResultsStore.h"
#include "SummaryColumns.h"

#include <QFileInfo>

#include <optional>

namespace vesk {

namespace {

// A table the program writes to, with the columns it writes.
struct Table {
    QString name;
    QStringList columns;
};

QList<Table> tablesOf(StationFileCheck::Kind kind)
{
    using Kind = StationFileCheck::Kind;
    // Every file carries its identity; the results upgrade and the merge read
    // or write its version.
    QList<Table> tables{
        {QStringLiteral("DatabaseID"), {QStringLiteral("DBName"), QStringLiteral("DBVersion")}}};
    switch (kind) {
    case Kind::Application:
        tables << Table{QStringLiteral("Test Plan Names"), {QStringLiteral("Test Plan")}}
               << Table{QStringLiteral("Application Info"),
                        {QStringLiteral("Info Item"), QStringLiteral("Info Value")}};
        break;
    case Kind::Results:
        tables
            << Table{QStringLiteral("Configuration"),
                     {QStringLiteral("LastRecord"), QStringLiteral("FirstRecord"),
                      QStringLiteral("MaxRecords")}}
            << Table{QStringLiteral("Summary"), SummaryColumns::names()}
            << Table{QStringLiteral("TestResults"),
                     QStringLiteral("RunID Title Measured LowerLimit UpperLimit Pass TitleType").split(u' ')};
        break;
    case Kind::PathLoss:
        tables << Table{QStringLiteral("PathNames"), {QStringLiteral("Paths")}}
               << Table{QStringLiteral("Phone Models"),
                        {QStringLiteral("Phone Model"), QStringLiteral("Paths")}};
        break;
    case Kind::ResultsInfo:
        tables << Table{QStringLiteral("Results Info"),
                        {QStringLiteral("Code Test Title"), QStringLiteral("Test Title"),
                         QStringLiteral("Customer Information")}};
        break;
    case Kind::FailureCodes:
        tables << Table{QStringLiteral("Failure Codes"),
                        {QStringLiteral("Failure Description"), QStringLiteral("Failure Code")}};
        break;
    }
    return tables;
}

QString quoted(const QString &name) { return u'"' + name + u'"'; }

// What is wrong with one table, or nothing; its columns, read once, when it
// is a usable table.
std::optional<QList<Database::Column>> checkTable(Database &db, const Table &table, QStringList &problems)
{
    const Database::Rows kinds =
        db.query(QStringLiteral(
                     "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE ORDER BY type <> 'table'"),
                 {table.name});
    if (kinds.isEmpty()) {
        problems << QStringLiteral("it has no table %1, which the program writes to").arg(quoted(table.name));
        return std::nullopt;
    }
    const QString type = kinds.rows.first().first().toString();
    if (type != QLatin1String("table")) {
        problems << QStringLiteral("%1 is a %2, where the program needs a table it can write to")
                        .arg(quoted(table.name), type);
        return std::nullopt;
    }
    QList<Database::Column> columns = db.columns(table.name);
    QStringList missing;
    for (const QString &column : table.columns) {
        if (!Database::hasColumn(columns, column))
            missing << column;
    }
    if (!missing.isEmpty()) {
        problems << QStringLiteral("the table %1 lacks the column%2 %3, which the program writes")
                        .arg(quoted(table.name), missing.size() > 1 ? QStringLiteral("s") : QString(),
                             missing.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return columns;
}

} // namespace

QString StationFileCheck::whyUnusable(Database &db, Kind kind)
{
    const QString path = db.path();
    QStringList problems;
    if (const QString refusal = DatabaseFiles::writeRefusal(path); !refusal.isEmpty())
        problems << QStringLiteral("this user may not write it (%1)").arg(refusal);
    const QString folder = QFileInfo(path).absolutePath();
    if (const QString refusal = DatabaseFiles::writeRefusal(folder); !refusal.isEmpty())
        problems << QStringLiteral(
                        "this user may not write in its folder '%1' (%2), where the engine keeps a "
                        "journal of every write")
                        .arg(folder, refusal);

    for (const Table &table : tablesOf(kind)) {
        const std::optional<QList<Database::Column>> columns = checkTable(db, table, problems);
        if (!columns)
            continue;
        if (kind != Kind::Results)
            continue;
        if (table.name == QLatin1String("Configuration")) {
            try {
                ResultsStore::ReadConfiguration(db);
            } catch (const AppError &error) {
                problems << QStringLiteral("its Configuration row cannot number the runs: %1")
                                .arg(error.description());
            }
        } else if (table.name == QLatin1String("TestResults") &&
                   !Database::hasColumn(*columns, QStringLiteral("ID"))) {
            // The upgrade puts the key ID in front; a key of the table's own
            // would be a second one, which the engine refuses.
            QStringList key;
            for (const Database::Column &column : *columns) {
                if (column.primaryKey)
                    key << column.name;
            }
            if (!key.isEmpty())
                problems << QStringLiteral("the table \"TestResults\" has a key of its own (%1), so the "
                                           "program cannot give it the key ID it numbers result lines by")
                                .arg(key.join(QStringLiteral(", ")));
        }
    }
    if (problems.isEmpty())
        return {};
    return QStringLiteral("'%1' cannot be used: %2. The file was left as it is.")
        .arg(path, problems.join(QStringLiteral("; ")));
}

} // namespace vesk
