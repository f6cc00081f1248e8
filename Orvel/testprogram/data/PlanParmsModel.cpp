#include "PlanParmsModel.h"

namespace vesk {

PlanParmsModel::PlanParmsModel(CatalogueText catalogue, QObject *parent)
    : PlanRowsModel(std::move(catalogue),
                    {QStringLiteral("Parm Name"), QStringLiteral("Parm Value"), QStringLiteral("Parm Type"),
                     QStringLiteral("Parm Info"), QStringLiteral("Code Parm Info")},
                    {ValueColumn}, parent)
{
}

void PlanParmsModel::ShowStepParms(const QString &plan, qint16 step)
{
    showPlanRows(plan,
                 QStringLiteral("SELECT %1.rowid, \"Parm Names\".\"Parm Name\", %1.\"Parm Value\", "
                                "\"Parm Names\".\"Parm Type\", \"Parm Names\".\"Parm Info\", "
                                "\"Parm Names\".\"Code Parm Info\" FROM \"Parm Names\" INNER JOIN %1 "
                                "ON \"Parm Names\".\"Parm ID\" = %1.\"Parm ID\" "
                                "WHERE %1.\"Test Step\" = ? AND %1.\"Parm ID\" > 1 "
                                "ORDER BY \"Parm Names\".\"Parm Name\" COLLATE NOCASE, %1.rowid"),
                 {step});
}

QVariant PlanParmsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && index.column() == ValueColumn &&
        index.row() < rowCount()) {
        const int row = index.row();
        return ParmValueRules::DisplayText(field(row, TypeColumn), field(row, ValueColumn),
                                           field(row, InfoColumn), field(row, CodesColumn), m_catalogue);
    }
    return PlanRowsModel::data(index, role);
}

GridKeys::Typed PlanParmsModel::KeyPress(const QModelIndex &index, const QString &text, QChar key) const
{
    return ParmValueRules::CellTypeKeyFilter(field(index.row(), TypeColumn), text, key);
}

GridKeys::Move PlanParmsModel::TabKeyDown(int key, int shift, int column) const
{
    if (key != GridKeys::TabKey)
        return {key, column};
    return {shift == GridKeys::ShiftMask ? GridKeys::UpKey : GridKeys::DownKey, column};
}

QList<ParmValueRules::ListEntry> PlanParmsModel::ValueList(const QModelIndex &index) const
{
    const int row = index.row();
    if (!index.isValid() || !ParmValueRules::IsListType(field(row, TypeColumn)))
        return {};
    return ParmValueRules::ListEntries(field(row, InfoColumn), field(row, CodesColumn), m_catalogue);
}

QString PlanParmsModel::allowedText(const QVariantList &row) const
{
    const QString type = row.at(TypeColumn).toString();
    if (ParmValueRules::IsListType(type)) {
        QStringList texts;
        for (const auto &entry : ParmValueRules::ListEntries(row.at(InfoColumn).toString(),
                                                             row.at(CodesColumn).toString(), m_catalogue))
            texts << entry.text;
        return texts.join(u',');
    }
    const QString info = row.at(InfoColumn).toString();
    // Without stored settings, the refusal names the form the type takes.
    return info.trimmed().isEmpty() ? ParmValueRules::FormText(type) : info;
}

std::optional<QVariantList> PlanParmsModel::edited(QVariantList row, int column, const QVariant &value)
{
    if (column != ValueColumn || telling())
        return std::nullopt;
    const QString info = row.at(InfoColumn).toString();
    const ParmValueRules::Verdict verdict = ParmValueRules::Validate(
        row.at(TypeColumn).toString(), value.toString(), info, row.at(CodesColumn).toString());
    if (!verdict.ok) {
        const QString allowed =
            verdict.tooLong ? ParmValueRules::FormText(row.at(TypeColumn).toString()) : allowedText(row);
        tell(Notice::Refused, ParmValueRules::RefusalText(allowed, m_catalogue), 13037);
        return std::nullopt;
    }
    if (verdict.truncated)
        tell(Notice::Shortened, m_catalogue(13033), 13034);
    row[ValueColumn] = verdict.value;
    return row;
}

} // namespace vesk
