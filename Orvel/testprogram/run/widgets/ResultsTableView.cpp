#include "ResultsTableView.h"

#include <QHeaderView>

namespace vesk {

ResultsTableView::ResultsTableView(QWidget *parent) : QTableView(parent)
{
    // The table connects its row header to the row-count handler while it is
    // made, before this class exists; a header given now connects to this
    // class's handler instead.
    setVerticalHeader(new QHeaderView(Qt::Vertical, this));
}

void ResultsTableView::rowCountChanged(int oldCount, int newCount)
{
    if (newCount <= oldCount || !model()) {
        QTableView::rowCountChanged(oldCount, newCount);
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
