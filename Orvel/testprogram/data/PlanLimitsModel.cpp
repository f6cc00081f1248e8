#include "PlanLimitsModel.h"

#include "common/NumberText.h"

namespace vesk {

PlanLimitsModel::PlanLimitsModel(CatalogueText catalogue, QObject *parent)
    : PlanRowsModel(std::move(catalogue),
                    {QStringLiteral("Spec Name"), QStringLiteral("Spec LL"), QStringLiteral("Spec UL")},
                    {LowerColumn, UpperColumn}, parent)
{
}

void PlanLimitsModel::ShowStepSpecs(const QString &plan, qint16 step)
{
    showPlanRows(
        plan,
        QStringLiteral("SELECT %1.rowid, \"Spec Names\".\"Spec Name\", %1.\"Spec LL\", %1.\"Spec UL\" "
                       "FROM \"Spec Names\" INNER JOIN %1 ON \"Spec Names\".\"Spec ID\" = %1.\"Spec ID\" "
                       "WHERE %1.\"Test Step\" = ? AND %1.\"Spec ID\" > 1 "
                       "ORDER BY \"Spec Names\".\"Spec Name\" COLLATE NOCASE, %1.rowid"),
        {step});
}

GridKeys::Typed PlanLimitsModel::KeyPress(const QModelIndex &, const QString &text, QChar key) const
{
    // Escape cancels the edit (the grid's own handling) instead of blanking the cell.
    if (key == QChar(GridKeys::Escape))
        return {key, text};
    return GridKeys::NumericKeyFilter(text, key);
}

GridKeys::Move PlanLimitsModel::SpecTabKeyDown(int key, int shift, int column)
{
    if (key == GridKeys::TabKey && shift == GridKeys::ShiftMask && column == LowerColumn)
        return {GridKeys::UpKey, column};
    if (key == GridKeys::TabKey && shift == 0 && column == UpperColumn)
        return {GridKeys::DownKey, column};
    return {key, column};
}

GridKeys::Move PlanLimitsModel::TabKeyDown(int key, int shift, int column) const
{
    return SpecTabKeyDown(key, shift, column);
}

std::optional<QVariantList> PlanLimitsModel::edited(QVariantList row, int column, const QVariant &value)
{
    if ((column != LowerColumn && column != UpperColumn) || telling())
        return std::nullopt;
    const QString entry = value.toString().trimmed();
    if (!num::IsDecimalText(entry)) {
        constexpr int IncorrectValue = 13087;
        tell(Notice::Refused,
             tr("A limit must be a number, for example 23 or -1.5; \"%1\" is not one.").arg(entry),
             IncorrectValue);
        return std::nullopt;
    }
    row[column] = entry.toDouble();
    return row;
}

} // namespace vesk
