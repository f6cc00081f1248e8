#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace vesk {

// The main form's tab switching: Qt tells only the new current tab, so the
// switcher remembers the one that was current and, on every change, runs the
// actions common to every switch, the leave actions of the tab left and the
// enter actions of the tab entered, in that order.
//
// A failing action (an AppError or any other exception) is reported with its
// description and ends that phase; the switch goes on, so the window stays usable
// on the tab the operator chose. A change of tab made by an action itself is
// not run again inside the switch: the tab is remembered and its actions run
// once the current switch is over.
class TabSwitcher {
public:
    static constexpr int TabCount = 6;
    using Action = std::function<void()>;

    struct Actions {
        Action always;
        std::array<Action, TabCount> leave;
        std::array<Action, TabCount> enter;
    };

    // `currentTab` reads the tab control's current tab after the leave
    // actions; `reportFailure` tells the operator what failed.
    TabSwitcher(std::function<int()> currentTab, std::function<void(const QString &)> reportFailure,
                int initialTab = 0);

    void setActions(Actions actions) { m_actions = std::move(actions); }
    // The tab control's change of current tab (currentChanged).
    void tabExecTabs_Click();
    int previousTab() const { return m_previousTab; }
    // "leave k" and "enter k" for every tab action run, in order.
    const QStringList &actionLog() const { return m_actionLog; }

private:
    void run(const Action &action);

    std::function<int()> m_currentTab;
    std::function<void(const QString &)> m_reportFailure;
    Actions m_actions;
    int m_previousTab;
    bool m_switching = false;
    bool m_changedMeanwhile = false;
    QStringList m_actionLog;
};

} // namespace vesk
