#include "PlanRowsModel.h"

#include "TestPlanLists.h"

#include "common/AppError.h"

namespace vesk {

PlanRowsModel::PlanRowsModel(QStringList columns, QList<int> writtenColumns, QObject *parent)
    : RowidTableModel(std::move(columns), QStringList(), parent)
{
    setNewRowLine(false);
    setWrittenColumns(std::move(writtenColumns));
}

QList<ParmValueRules::ListEntry> PlanRowsModel::ValueList(const QModelIndex &) const { return {}; }

void PlanRowsModel::showPlanRows(const QString &plan, const QString &select, const QVariantList &values)
{
    QString table;
    try {
        table = TestPlanLists::ListedPlan(database(), plan);
    } catch (const AppError &) {
        // An unreadable plan list shows nothing, as an unlisted plan does.
    }
    if (table.isEmpty())
        unbind();
    else
        bindQuery(table, select.arg(Database::quoteIdentifier(table)), values);
}

} // namespace vesk
