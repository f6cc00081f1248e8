#pragma once

#include "Orvel/testprogram/run/TabView.h"

class QTabWidget;

namespace vesk {

// The tab lock on the main window's QTabWidget (tabExecTabs). Hiding and
// showing tabs and the switch to tab 0 run with the widget's signals blocked,
// so the lock runs no tab's enter or leave action.
class QtTabView : public TabView {
public:
    explicit QtTabView(QTabWidget *tabs) : m_tabs(tabs) {}
    int tabCount() const override;
    bool isTabVisible(int index) const override;
    void setTabVisible(int index, bool visible) override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;

private:
    QTabWidget *m_tabs;
};

} // namespace vesk
