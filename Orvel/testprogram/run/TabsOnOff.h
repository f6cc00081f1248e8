#pragma once

#include <QList>

namespace vesk {

class TabView;

// Locks the main window's tabs during a run: hides a range of tabs and later
// restores exactly the visibility they had.
class TabsOnOff {
public:
    void setTabControl(TabView *tabs) { m_tabs = tabs; }
    TabView *TabControl() const { return m_tabs; }
    void setStartIndex(int index) { m_startIndex = index; }
    int StartIndex() const { return m_startIndex; }
    void setStopIndex(int index) { m_stopIndex = index; }
    int StopIndex() const { return m_stopIndex; }

    // Saves each tab's visibility and hides it. When the current tab is one of
    // them, tab 0 becomes current first, so no hidden tab stays current.
    void TabsOff();
    // Restores the visibility of the first TabsOff since the last TabsOn and
    // forgets every saved set. Without a TabsOff before it, it throws.
    void TabsOn();
    // Drops the saved visibility.
    void Terminate() { m_saved.clear(); }
    bool locked() const { return !m_saved.isEmpty(); }

private:
    TabView &tabs() const;

    QList<bool> m_saved;
    TabView *m_tabs = nullptr;
    int m_startIndex = 0;
    int m_stopIndex = -1;
};

} // namespace vesk
