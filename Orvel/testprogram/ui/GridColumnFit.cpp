#include "GridColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace vesk {

void GridColumnFit::attach(QTableView &grid) { new GridColumnFit(grid); }

bool GridColumnFit::attached(const QTableView &grid)
{
    const QObjectList &children = grid.children();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QObject *child) { return dynamic_cast<const GridColumnFit *>(child); });
}

GridColumnFit::GridColumnFit(QTableView &grid) : QObject(&grid), m_grid(grid), m_viewport(grid.viewport())
{
    QHeaderView *header = m_grid.horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    m_viewport->installEventFilter(this);
    // The grid keeps its model for good; what it shows changes with the plan and step.
    QAbstractItemModel *model = m_grid.model();
    connect(model, &QAbstractItemModel::modelReset, this, &GridColumnFit::fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, &GridColumnFit::fit);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridColumnFit::fit);
    connect(model, &QAbstractItemModel::dataChanged, this, &GridColumnFit::fit);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &GridColumnFit::fit);
    fit();
}

QList<int> GridColumnFit::shareOut(const QList<int> &needed, int room)
{
    const int total = std::accumulate(needed.cbegin(), needed.cend(), 0);
    if (needed.isEmpty() || total <= room)
        return needed;
    const int share = std::max(0, room) / int(needed.size());
    QList<int> widths;
    for (int width : needed)
        widths << std::min(width, share);
    return widths;
}

void GridColumnFit::fit()
{
    const QAbstractItemModel *model = m_grid.model();
    QHeaderView *header = m_grid.horizontalHeader();
    if (!model || model->columnCount() < 2)
        return;
    QList<int> columns;
    QList<int> needed;
    for (int column = 1; column < model->columnCount(); ++column) {
        if (m_grid.isColumnHidden(column))
            continue;
        columns << column;
        // The table view keeps its own widest-text measure to itself; the
        // item view's is the same call.
        const int widest = static_cast<const QAbstractItemView &>(m_grid).sizeHintForColumn(column);
        needed << std::max(widest, header->sectionSizeHint(column));
    }
    // The names keep at least what their caption needs.
    const int room = m_grid.viewport()->width() - header->sectionSizeHint(0);
    const QList<int> widths = shareOut(needed, room);
    for (int i = 0; i < columns.size(); ++i)
        header->resizeSection(columns.at(i), widths.at(i));
}

bool GridColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by its address alone: the grid may be going when its viewport is.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

} // namespace vesk
