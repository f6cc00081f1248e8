#include "PlanRowsModel.h"

#include "TestPlanLists.h"

#include "common/AppError.h"
#include "common/EventWait.h"

namespace vesk {

PlanRowsModel::PlanRowsModel(Dialogs &dialogs, CatalogueText catalogue, QStringList columns,
                             QList<int> writtenColumns, QObject *parent)
    : RowidTableModel(std::move(columns), QStringList(), parent), m_dialogs(dialogs),
      m_catalogue(std::move(catalogue))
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

void PlanRowsModel::tell(const QString &text, int title, Dialogs::Icon icon)
{
    m_telling = true;
    m_dialogs.messageBox(text, m_catalogue(title), Dialogs::Buttons::Ok, icon);
    EventWait::processPendingEvents();
    m_telling = false;
}

} // namespace vesk
