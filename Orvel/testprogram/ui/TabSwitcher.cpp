#include "TabSwitcher.h"

#include "common/AppError.h"
#include "common/Dialogs.h"

#include <QCoreApplication>

namespace vesk {

TabSwitcher::TabSwitcher(Dialogs &dialogs, std::function<int()> currentTab, int initialTab)
    : m_dialogs(dialogs), m_currentTab(std::move(currentTab)), m_previousTab(initialTab)
{
}

void TabSwitcher::tabExecTabs_Click()
{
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
        m_dialogs.messageBox(e.description(), QStringLiteral("VeSK"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation, 1);
    } catch (const std::exception &e) {
        m_dialogs.messageBox(QString::fromLocal8Bit(e.what()), QStringLiteral("VeSK"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation, 1);
    }
}

} // namespace vesk
