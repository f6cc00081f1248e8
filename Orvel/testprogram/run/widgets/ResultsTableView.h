#pragma once

#include <QTableView>

namespace vesk {

// The results list's table: a line added at the end costs the view that line
// alone. Qt's own table lays out and paints every row it shows whenever its
// row count changes; here a grown table only fits its scroll bars to the new
// count and paints the new rows (scrolling to them then moves the rows
// already painted instead of painting them again). Any other change of the
// count (the list emptied) is handled by the table as ever.
class ResultsTableView : public QTableView {
    Q_OBJECT
public:
    explicit ResultsTableView(QWidget *parent = nullptr);

private:
    // Handles the row header's change of count in place of the table's own
    // handler.
    void onRowCountChanged(int oldCount, int newCount);
};

} // namespace vesk
