#include "ReportData.h"

#include "Orvel/testprogram/data/Database.h"

namespace vesk {

bool ReportData::startsRun(int row) const { return row == 0 || runIds.at(row) != runIds.at(row - 1); }

QString ReportData::selectSql(const ReportLayout &layout, const FormulaTranslator::Condition &condition)
{
    QStringList selected;
    for (const auto &column : layout.header)
        selected << ReportFields::sql(column.field);
    for (const auto &column : layout.columns)
        selected << ReportFields::sql(column.field);
    selected << QStringLiteral("s.\"RunID\""); // last, for telling the runs apart

    const bool results = layout.kind == ReportLayout::Kind::Results;
    QString sql = QStringLiteral("SELECT %1 FROM \"Summary\" AS s").arg(selected.join(QLatin1String(", ")));
    if (results)
        sql += QStringLiteral(" JOIN \"TestResults\" AS r ON r.\"RunID\" = s.\"RunID\"");
    if (!condition.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    sql +=
        results ? QStringLiteral(" ORDER BY s.\"RunID\", r.\"ID\"") : QStringLiteral(" ORDER BY s.\"RunID\"");
    return sql;
}

ReportData ReportData::select(Database &results, const ReportLayout &layout,
                              const FormulaTranslator::Condition &condition,
                              const QStringList &emptyPhoneTexts)
{
    ReportData data;
    data.title = layout.title;
    data.kind = layout.kind;
    data.headerColumns = int(layout.header.size());
    QList<bool> phoneColumn;
    for (const auto &column : layout.header + layout.columns) {
        data.headings << column.heading;
        data.widths << column.width;
        data.kinds << ReportFields::valueKind(column.field);
        phoneColumn << ReportFields::isMaskedPhone(column.field);
    }
    const Database::Rows rows = results.query(selectSql(layout, condition), condition.values);
    data.rows.reserve(rows.size());
    data.runIds.reserve(rows.size());
    for (const QVariantList &row : rows.rows) {
        QStringList cells;
        cells.reserve(row.size() - 1);
        for (qsizetype c = 0; c + 1 < row.size(); ++c) {
            const QString cell = row.at(c).isNull() ? QString() : row.at(c).toString();
            cells << (phoneColumn.at(c) && emptyPhoneTexts.contains(cell) ? QString() : cell);
        }
        data.rows << cells;
        data.runIds << row.last().toLongLong();
    }
    return data;
}

} // namespace vesk
