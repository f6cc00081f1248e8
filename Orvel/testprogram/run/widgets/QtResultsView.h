#pragma once

#include "Orvel/testprogram/run/ResultsView.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QTableView;

namespace vesk {

class ResultsTableModel;

// The results list on a table view (lvwResults): five columns, a small icon
// per line from the icon numbers of the results list, rows of one height.
// A line asked to be scrolled into view is, when the window next handles its
// events. The titles take the width the other columns leave; those are as
// wide as their heading and their widest text.
class QtResultsView : public QObject, public ResultsView {
public:
    // `headings`: the five column captions. The widget stays the window's;
    // the view gives it its model of the lines.
    QtResultsView(QTableView *list, const QStringList &headings);

    void addLine(const ResultLine &line) override;
    int lineCount() const override;
    ResultLine line(int index) const override;
    void clearLines() override;
    void setListVisible(bool visible) override;
    void scrollToLine(int index) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToTarget();
    // The style's picture of an icon number.
    QIcon icon(int number);
    // Every row as high as one line of the list's font beside a small icon.
    void fitRowHeight();
    // The columns after the titles back to their headings' widths.
    void fitColumnsToHeadings();
    // Widens any column after the titles that the line at `row` overflows.
    void widenColumnsFor(int row);
    // The columns after the titles fitted to their headings and every line.
    void refitColumns();

    QPointer<QTableView> m_list;
    QPointer<ResultsTableModel> m_model;
    QHash<int, QIcon> m_icons; // the pictures made so far
    // Scrolling moves the list and paints it again; lines come in runs (a
    // channel header, a set of notes), so the list scrolls once per run.
    QTimer m_scroll;
    int m_scrollTarget = -1;
};

} // namespace vesk
