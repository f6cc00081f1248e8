#include "PlanRowsModel.h"

#include "TestPlanLists.h"

#include "common/AppError.h"

#include <QScopedValueRollback>

namespace vesk {

PlanRowsModel::PlanRowsModel(CatalogueText catalogue, QStringList columns, QList<int> writtenColumns,
                             QObject *parent)
    : RowidTableModel(std::move(columns), QStringList(), parent), m_catalogue(std::move(catalogue))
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

void PlanRowsModel::tell(Notice notice, const QString &text, int caption)
{
    const QScopedValueRollback telling(m_telling, true);
    emit valueNotice(notice, text, m_catalogue(caption));
}

} // namespace vesk
