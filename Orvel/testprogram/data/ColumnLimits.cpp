#include "ColumnLimits.h"

#include "Database.h"

#include <QRegularExpression>
#include <QSet>

namespace vesk {

namespace {

// A text in single quotes for SQL, quotes doubled (names are validated before).
QString literal(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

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

QList<Check> checksFor(const Database::Column &column, const QString &table)
{
    static const QRegularExpression textWidth(QStringLiteral("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString value = QStringLiteral("NEW.") + Database::quoteIdentifier(column.name);
    const QString field = table + u'.' + column.name;
    const QString type = column.type.trimmed().toUpper();
    QList<Check> checks;
    const auto numeric = [&]() {
        checks << Check{
            QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(value), ColumnLimits::NotANumber,
            QStringLiteral("Data type conversion error: the field '%1' holds numbers only.").arg(field)};
    };
    // Whole numbers as the engine rounds them into the field: halves away.
    const auto whole = [&](qint64 lowest, qint64 highest) {
        numeric();
        checks << Check{QStringLiteral("typeof(%1) IN ('integer', 'real') AND (%1 <= %2.5 OR %1 >= %3.5)")
                            .arg(value)
                            .arg(lowest)
                            .arg(highest),
                        ColumnLimits::Overflow,
                        QStringLiteral("Numeric field overflow: the field '%1' holds whole numbers from %2 "
                                       "to %3.")
                            .arg(field)
                            .arg(lowest)
                            .arg(highest)};
    };

    if (const QRegularExpressionMatch m = textWidth.match(type); m.hasMatch()) {
        checks << Check{QStringLiteral("typeof(%1) = 'text' AND length(%1) > %2").arg(value, m.captured(1)),
                        ColumnLimits::TooLong,
                        QStringLiteral("The field '%1' is too small to accept the amount of data you "
                                       "attempted to add: it holds at most %2 characters.")
                            .arg(field, m.captured(1))};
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
        for (const Check &check : checksFor(column, table)) {
            const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1)")
                                      .arg(literal(QString::number(check.number) + u'|' + check.description));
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

bool ColumnLimits::enforced(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
                     {insertTriggerName(table)})
               .toInt() > 0;
}

void ColumnLimits::enforceOnEveryTable(Database &db)
{
    // One read of the trigger names serves every table (a file may hold
    // hundreds of plan tables, and this runs at every opening).
    QSet<QString> triggers;
    for (const QVariantList &row :
         db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")).rows)
        triggers.insert(row.first().toString());
    Database::Transaction transaction(db);
    for (const QString &table : db.tableNames()) {
        if (triggers.contains(insertTriggerName(table)))
            continue;
        try {
            enforce(db, table);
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
