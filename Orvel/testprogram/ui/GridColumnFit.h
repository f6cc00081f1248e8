#pragma once

#include <QObject>

class QTableView;

namespace vesk {

// The columns of a plan grid as an operator reads them: every shown column
// after the first (the values, the limits) as wide as its widest text and its
// caption, the first one (the names) taking the width that is left. Values
// that would need more than the grid's width share it, so that the names
// keep a part of it. Kept up as rows are shown, edited, and the grid resized.
class GridColumnFit : public QObject {
public:
    // Fits `grid`'s columns from now on; the fit belongs to the grid.
    static void attach(QTableView &grid);
    // Whether `grid`'s columns are fitted so (no one else sizes them then).
    static bool attached(const QTableView &grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GridColumnFit(QTableView &grid);
    // The widths of the value columns: each as it needs, or, when they need
    // more than `room` together, none wider than an equal share of it.
    static QList<int> shareOut(const QList<int> &needed, int room);
    void fit();

    QTableView &m_grid;
    QWidget *m_viewport;
};

} // namespace vesk
