/*
 * Carries out one tab switch for each currentChanged signal. Every action runs through run, so a
 * thrown AppError or standard exception becomes a report. A tab change made by an action becomes
 * an extra round of the same loop.
 */
#include "TabSwitcher.h"

#include "common/AppError.h"

namespace vesk {

TabSwitcher::TabSwitcher(std::function<int()> currentTab, std::function<void(const QString &)> reportFailure,
                         int initialTab)
    : m_currentTab(std::move(currentTab)), m_reportFailure(std::move(reportFailure)),
      m_previousTab(initialTab)
{
}

void TabSwitcher::tabExecTabs_Click()
{
    // A change raised by an action during a switch only sets the flag, and the loop already
    // running does the extra round.
    if (m_switching) {
        m_changedMeanwhile = true;
        return;
    }
    m_switching = true;
    do {
        m_changedMeanwhile = false;
        const int left = m_previousTab;
        run(m_actions.always);
        if (left >= 0 && left < TabCount) {
            m_actionLog.append(QStringLiteral("leave %1").arg(left));
            run(m_actions.leave[size_t(left)]);
        }
        // Read after the leave actions, so a tab that a leave action selected is the one entered.
        const int entered = m_currentTab();
        m_previousTab = entered;
        if (entered >= 0 && entered < TabCount) {
            m_actionLog.append(QStringLiteral("enter %1").arg(entered));
            run(m_actions.enter[size_t(entered)]);
        }
        // An action that selected another tab: that tab's switch runs now,
        // from the tab this switch entered.
    } while (m_changedMeanwhile && m_currentTab() != m_previousTab);
    m_switching = false;
}

void TabSwitcher::run(const Action &action)
{
    if (!action)
        return;
    try {
        action();
    } catch (const AppError &e) {
        m_reportFailure(e.description());
    } catch (const std::exception &e) {
        m_reportFailure(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace vesk
