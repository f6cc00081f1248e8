#pragma once

#include "Orvel/testprogram/run/ResultsView.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QTreeWidget;

namespace vesk {

// The results list on a QTreeWidget (lvwResults): five columns, a small icon
// per line from the icon numbers of the results list. A line asked to be
// scrolled into view is, when the window next handles its events.
class QtResultsView : public ResultsView {
public:
    // `headings`: the five column captions. The widget stays the window's.
    QtResultsView(QTreeWidget *list, const QStringList &headings);

    void setIcon(int number, const QIcon &icon) { m_icons.insert(number, icon); }

    void addLine(const ResultLine &line) override;
    int lineCount() const override;
    ResultLine line(int index) const override;
    void removeLine(int index) override;
    void clearLines() override;
    void setListVisible(bool visible) override;
    void scrollToLine(int index) override;

private:
    void scrollToTarget();

    QPointer<QTreeWidget> m_list;
    QHash<int, QIcon> m_icons;
    // Scrolling lays out every line the list holds; lines come in runs (a
    // channel header, a set of notes), so the list scrolls once per run.
    QTimer m_scroll;
    int m_scrollTarget = -1;
};

} // namespace vesk
