#pragma once

#include "Orvel/testprogram/run/ResultsView.h"

#include <QHash>
#include <QIcon>
#include <QStringList>

class QTreeWidget;

namespace vesk {

// The results list on a QTreeWidget (lvwResults): five columns, a small icon
// per line from the icon numbers of the results list.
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
    QTreeWidget *m_list;
    QHash<int, QIcon> m_icons;
};

} // namespace vesk
