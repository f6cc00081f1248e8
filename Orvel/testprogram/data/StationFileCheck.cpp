#include "StationFileCheck.h"

#include "Database.h"
#include "DatabaseFiles.h"
#include "DatabaseUpgrades.h"
#include "ResultColumns.h"
#include "ResultsStore.h"
#include "SummaryColumns.h"

#include <QFileInfo>

#include <algorithm>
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
        tables << Table{QStringLiteral("Configuration"),
                        {QStringLiteral("LastRecord"), QStringLiteral("FirstRecord"),
                         QStringLiteral("MaxRecords")}}
               << Table{QStringLiteral("Summary"), SummaryColumns::names()}
               << Table{QStringLiteral("TestResults"), ResultColumns::written()};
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

// What a valid run writes into a table it adds rows to: the columns it
// writes, those it may leave Null (a field left empty is stored as Null),
// and those whose values set its rows apart. Every other value may repeat:
// two runs of one phone share its serial, and a repeated step's lines share
// their title.
struct RowsAdded {
    QStringList written;
    QStringList mayBeNull;
    QStringList distinct;
};

// The columns of a table a run may leave Null, as the save chooses them
// (Columns: SummaryColumns or ResultColumns).
template <typename Columns>
QStringList leftNullByARun()
{
    QStringList names;
    for (int column = 0; column < Columns::Count; ++column) {
        if (ResultsStore::storesNullWhenEmpty(typename Columns::Column(column)))
            names << Columns::name(typename Columns::Column(column));
    }
    return names;
}

std::optional<RowsAdded> rowsARunAdds(const Table &table)
{
    if (table.name == QLatin1String("Summary"))
        return RowsAdded{
            table.columns, leftNullByARun<SummaryColumns>(), {SummaryColumns::name(SummaryColumns::RunID)}};
    if (table.name == QLatin1String("TestResults"))
        return RowsAdded{table.columns, leftNullByARun<ResultColumns>(), {}};
    return std::nullopt;
}

bool listed(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The column that stands for the engine's own row number (a lone INTEGER
// PRIMARY KEY of a table with row numbers), which the engine fills; empty
// when there is none.
QString rowNumberColumn(const QList<Database::Column> &columns, const QList<Database::Index> &indexes)
{
    QStringList key;
    QString type;
    for (const Database::Column &column : columns) {
        if (column.primaryKey) {
            key << column.name;
            type = column.type;
        }
    }
    // A key the engine keeps in an index of its own is no row number.
    const bool keyIndexed = std::any_of(indexes.begin(), indexes.end(), [](const Database::Index &index) {
        return index.origin == QLatin1String("pk");
    });
    return key.size() == 1 && !keyIndexed && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0
               ? key.first()
               : QString();
}

// The constraints of a table a run adds rows to that a valid run can break:
// a NOT NULL where it may store Null or writes nothing, and a key or UNIQUE
// index over values its rows may repeat. `keyTold`: the table's own key is
// already told as a problem.
QStringList breakableConstraints(Database &db, const QString &table, const RowsAdded &rows,
                                 const QList<Database::Column> &columns, bool keyTold)
{
    QStringList problems;
    const QList<Database::Index> indexes = db.indexes(table);
    const QString rowNumber = rowNumberColumn(columns, indexes);
    for (const Database::Column &column : columns) {
        if (!column.notNull || column.name == rowNumber)
            continue;
        if (listed(rows.written, column.name)) {
            if (listed(rows.mayBeNull, column.name))
                problems << QStringLiteral("the column \"%1\" of the table %2 requires a value (NOT NULL), "
                                           "where a run stores none for a field left empty")
                                .arg(column.name, quoted(table));
        } else if (column.defaultValue.isNull() ||
                   column.defaultValue.toString().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            problems << QStringLiteral("the column \"%1\" of the table %2 requires a value (NOT NULL) and "
                                       "has no default, while a run does not write it")
                            .arg(column.name, quoted(table));
        }
    }
    for (const Database::Index &index : indexes) {
        if (!index.unique || (keyTold && index.origin == QLatin1String("pk")))
            continue;
        // A value no two rows share makes any set of columns that holds it unique.
        const bool setApart =
            std::any_of(index.columns.begin(), index.columns.end(), [&](const QString &name) {
                return !name.isEmpty() && (name == rowNumber || listed(rows.distinct, name));
            });
        if (setApart)
            continue;
        QStringList names;
        for (const QString &name : index.columns)
            names << (name.isEmpty() ? QStringLiteral("an expression") : name);
        const QString what = index.origin == QLatin1String("pk") ? QStringLiteral("its key")
                             : index.origin == QLatin1String("u")
                                 ? QStringLiteral("a UNIQUE constraint")
                                 : QStringLiteral("the index %1").arg(quoted(index.name));
        problems << QStringLiteral(
                        "the table %1 takes each (%2) only once (%3), where the rows of valid runs "
                        "may repeat it")
                        .arg(quoted(table), names.join(QStringLiteral(", ")), what);
    }
    return problems;
}

// The refusal of the file at `path` for its problems; empty when there are none.
QString refusal(const QString &path, const QStringList &problems)
{
    if (problems.isEmpty())
        return {};
    QString why = problems.join(QStringLiteral("; "));
    // An engine's reason may end its own sentence.
    while (why.endsWith(u'.'))
        why.chop(1);
    return QStringLiteral("'%1' cannot be used: %2. The file was left as it is.").arg(path, why);
}

} // namespace

QString StationFileCheck::whyUnusable(Database &db, Kind kind, const QString &path)
{
    // One read of the file for all its tables: the engine locks it and asks
    // whether another program changed it once, not at every statement.
    Database::Transaction reading(db);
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
        const qsizetype told = problems.size();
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
        // A run's save would fail on it, and the whole run would be lost.
        if (const std::optional<RowsAdded> rows = rowsARunAdds(table))
            problems << breakableConstraints(db, table.name, *rows, *columns, problems.size() > told);
    }
    return refusal(path, problems);
}

QString StationFileCheck::whyRunsCannotBeSaved(Database &db, Kind kind, const QString &path,
                                               const CatalogueText &catalogue)
{
    if (kind != Kind::Results)
        return {};
    QString why;
    {
        // The file as the program's upgrade leaves it, which is what a save
        // meets (a key, the column limits); undone with the trial.
        Database::Transaction upgraded(db);
        try {
            DatabaseUpgrades::UpgradeResultsDatabase(db);
            why = ResultsStore::whyARunCannotBeSaved(db, catalogue);
        } catch (const AppError &error) {
            why = QStringLiteral("the program cannot bring it up to date: %1").arg(error.description());
        }
    }
    if (why.isEmpty())
        return {};
    return refusal(path, {QStringLiteral("a run cannot be saved in it: %1").arg(why)});
}

} // namespace vesk
