#include "ColumnLimits.h"

#include "Database.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace vesk {

namespace {

// A text in single quotes for SQL, quotes doubled (names are validated before).
QString literal(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

// What a refusal carries to Database, which reads the number back before the "|".
QString refusalText(qint32 number, const QString &description)
{
    return QString::number(number) + u'|' + description;
}

QString triggerName(const QString &event, const QString &table)
{
    return QStringLiteral("Column limits on %1 of the table %2").arg(event, table);
}

// A name in double quotes. Trigger names may be longer than the names taken
// from outside, so they are quoted here after their table's name was checked.
QString quotedName(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// One refusal: the condition on the new value and the error it raises.
struct Check {
    QString condition;
    qint32 number;
    QString description;
};

// value is how the checks name the column's new value: NEW."x" in a
// trigger, the bare "x" in a table's own constraint.
QList<Check> checksFor(const Database::Column &column, const QString &table, const QString &value)
{
    const QString field = table + u'.' + column.name;
    const QString type = column.type.trimmed().toUpper();
    QList<Check> checks;
    const auto numeric = [&]() {
        checks << Check{
            QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(value), ColumnLimits::NotANumber,
            QStringLiteral("Data type conversion error: the field '%1' holds numbers only.").arg(field)};
    };
    // Whole numbers as the engine rounds them into the field: halves away.
    // One pass of arg() each: a name holding "%2" stays as it is.
    const auto whole = [&](qint64 lowest, qint64 highest) {
        numeric();
        const QString low = QString::number(lowest);
        const QString high = QString::number(highest);
        checks << Check{QStringLiteral("typeof(%1) IN ('integer', 'real') AND (%1 <= %2.5 OR %1 >= %3.5)")
                            .arg(value, low, high),
                        ColumnLimits::Overflow,
                        QStringLiteral("Numeric field overflow: the field '%1' holds whole numbers from %2 "
                                       "to %3.")
                            .arg(field, low, high)};
    };

    if (const std::optional<int> width = ColumnLimits::textWidth(type)) {
        const QString n = QString::number(*width);
        checks << Check{QStringLiteral("typeof(%1) = 'text' AND length(%1) > %2").arg(value, n),
                        ColumnLimits::TooLong,
                        QStringLiteral("The field '%1' is too small to accept the amount of data you "
                                       "attempted to add: it holds at most %2 characters.")
                            .arg(field, n)};
    } else if (type == QLatin1String("INTEGER")) {
        whole(-32768, 32767);
    } else if (type == QLatin1String("LONG")) {
        whole(-2147483648LL, 2147483647LL);
    } else if (type == QLatin1String("DOUBLE")) {
        numeric();
    }
    return checks;
}

} // namespace

std::optional<int> ColumnLimits::textWidth(const QString &declaredType)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only a text type can match; the other types need not try the pattern.
    if (!declaredType.trimmed().startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive))
        return std::nullopt;
    const QRegularExpressionMatch m = pattern.match(declaredType);
    bool ok = false;
    const int width = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return width;
}

QHash<QString, int> ColumnLimits::textWidths(Database &db, const QString &table)
{
    QHash<QString, int> widths;
    for (const Database::Column &column : db.columns(table))
        if (const std::optional<int> width = textWidth(column.type))
            widths.insert(column.name, *width);
    return widths;
}

QString ColumnLimits::insertTriggerName(const QString &table)
{
    return triggerName(QStringLiteral("insert"), table);
}

QString ColumnLimits::updateTriggerName(const QString &table)
{
    return triggerName(QStringLiteral("update"), table);
}

void ColumnLimits::enforce(Database &db, const QString &table)
{
    const QString quotedTable = Database::quoteIdentifier(table);
    QStringList onInsert;
    QStringList onUpdate;
    for (const Database::Column &column : db.columns(table)) {
        // The row id's alias (an auto-increment key) is the engine's own.
        if (column.primaryKey &&
            column.type.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            continue;
        const QString value = QStringLiteral("NEW.") + Database::quoteIdentifier(column.name);
        const QString old = QStringLiteral("OLD.") + Database::quoteIdentifier(column.name);
        for (const Check &check : checksFor(column, table, value)) {
            const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1)")
                                      .arg(literal(refusalText(check.number, check.description)));
            onInsert << QStringLiteral("%1 WHERE %2;").arg(raise, check.condition);
            onUpdate
                << QStringLiteral("%1 WHERE %2 IS NOT %3 AND %4;").arg(raise, value, old, check.condition);
        }
    }
    Database::Transaction transaction(db);
    const QString insertName = quotedName(insertTriggerName(table));
    const QString updateName = quotedName(updateTriggerName(table));
    db.execute(QStringLiteral("DROP TRIGGER IF EXISTS main.%1").arg(insertName));
    db.execute(QStringLiteral("DROP TRIGGER IF EXISTS main.%1").arg(updateName));
    if (!onInsert.isEmpty()) {
        db.executeCreating(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN %3 END")
                               .arg(insertName, quotedTable, onInsert.join(u' ')),
                           insertTriggerName(table));
        db.executeCreating(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN %3 END")
                               .arg(updateName, quotedTable, onUpdate.join(u' ')),
                           updateTriggerName(table));
    }
    transaction.commit();
}

QString ColumnLimits::createTable(const QString &table, const QList<ColumnType> &columns)
{
    // The statement of one layout differs from table to table only in the
    // table's name; it is made once per layout with a mark in that place (a
    // character no name may hold), which each table's name then replaces,
    // quotes doubled as everywhere the name stands (all within double quotes).
    static const QChar tableMark(0xFFFF);
    static QMutex mutex;
    static QHash<QList<ColumnType>, QString> layouts;
    Database::checkIdentifier(table);
    QString statement;
    {
        const QMutexLocker lock(&mutex);
        auto layout = layouts.constFind(columns);
        if (layout == layouts.constEnd()) {
            QStringList definitions;
            for (const auto &[columnName, type] : columns) {
                Database::Column column;
                column.name = columnName;
                column.type = type;
                const QString name = Database::quoteIdentifier(column.name);
                QString definition = name + u' ' + column.type;
                for (const Check &check : checksFor(column, QString(tableMark), name))
                    definition +=
                        QStringLiteral(" CONSTRAINT %1 CHECK (NOT (%2))")
                            .arg(quotedName(refusalText(check.number, check.description)), check.condition);
                definitions << definition;
            }
            layout = layouts.insert(
                columns,
                QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QString(tableMark), definitions.join(u", ")));
        }
        statement = *layout;
    }
    QString quotedTable = table;
    quotedTable.replace(u'"', QStringLiteral("\"\""));
    return statement.replace(tableMark, quotedTable);
}

namespace {
// Whether the table of an sqlite_master row has its limits: the insert
// trigger, or the constraints createTable() made, named by a refusal's
// number and "|" (which no other constraint of the file is). Its one value is
// the insert trigger's name without its table.
const QString hasLimits = QStringLiteral(
    "ifnull(sql GLOB '*CONSTRAINT \"[0-9]*|*', 0) OR EXISTS (SELECT 1 FROM sqlite_master AS t WHERE t.type = "
    "'trigger' AND t.name = ? || sqlite_master.name)");
} // namespace

bool ColumnLimits::enforced(Database &db, const QString &table)
{
    return !db.query(
                  QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? AND (%1)")
                      .arg(hasLimits),
                  {table, insertTriggerName(QString())})
                .rows.isEmpty();
}

void ColumnLimits::enforceOnEveryTable(Database &db)
{
    // One read finds every table without them (a file may hold hundreds of
    // plan tables, and this runs at every opening, mostly to find none).
    const Database::Rows lacking =
        db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                "'sqlite\\_%' ESCAPE '\\' AND NOT (%1) ORDER BY name")
                     .arg(hasLimits),
                 {insertTriggerName(QString())});
    if (lacking.isEmpty())
        return;
    Database::Transaction transaction(db);
    for (const QVariantList &row : lacking.rows) {
        try {
            enforce(db, row.first().toString());
        } catch (const DatabaseError &error) {
            // A table or column name this program would never make (another
            // program's table) is left as it is rather than refuse the file.
            if (error.number() != DatabaseError::BadName)
                throw;
        }
    }
    transaction.commit();
}

} // namespace vesk
