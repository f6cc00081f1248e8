#include "ResultsTableView.h"

#include <QHeaderView>

namespace vesk {

ResultsTableView::ResultsTableView(QWidget *parent) : QTableView(parent)
{
    // The table connects its row header's count to its own handler; the
    // count goes to this class's handler instead, which calls the table's
    // for every change but a grown list.
    QHeaderView *rows = verticalHeader();
    disconnect(rows, &QHeaderView::sectionCountChanged, this, nullptr);
    connect(rows, &QHeaderView::sectionCountChanged, this, &ResultsTableView::onRowCountChanged);
}

void ResultsTableView::onRowCountChanged(int oldCount, int newCount)
{
    if (newCount <= oldCount || !model()) {
        rowCountChanged(oldCount, newCount);
        return;
    }
    updateGeometries();
    const int top = rowViewportPosition(oldCount);
    const int bottom = rowViewportPosition(newCount - 1) + rowHeight(newCount - 1);
    // Rows below the visible part need no paint until they are scrolled in.
    if (bottom >= 0 && top <= viewport()->height())
        viewport()->update(0, top, viewport()->width(), bottom - top);
}

} // namespace vesk
