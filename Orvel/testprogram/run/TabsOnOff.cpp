/*
 * Hides and restores a range of tabs on a bound tab view. TabsOff appends each tab's visibility to
 * m_saved; TabsOn replays the first entries over the same range and then clears them.
 */
#include "TabsOnOff.h"

#include "DisplayErrors.h"
#include "TabView.h"

#include "common/AppError.h"

namespace vesk {

namespace {
constexpr qint32 SubscriptOutOfRange = 9;
}

TabView &TabsOnOff::tabs() const
{
    if (!m_tabs)
        throw DisplayErrors::objectNotSet(QStringLiteral("TabsOnOff: tab control"));
    return *m_tabs;
}

void TabsOnOff::TabsOff()
{
    TabView &view = tabs();
    // A start above the stop passes this check but saves and hides nothing; for example, start 2
    // and stop 1 add no entries.
    if (m_startIndex < 0 || m_stopIndex >= view.tabCount())
        throw AppError(SubscriptOutOfRange,
                       QStringLiteral("The tab lock's range %1 to %2 lies outside the %3 tabs.")
                           .arg(m_startIndex)
                           .arg(m_stopIndex)
                           .arg(view.tabCount()));
    const int current = view.currentIndex();
    if (current >= m_startIndex && current <= m_stopIndex)
        view.setCurrentIndex(0);
    for (int i = m_startIndex; i <= m_stopIndex; ++i) {
        m_saved.append(view.isTabVisible(i));
        view.setTabVisible(i, false);
    }
}

void TabsOnOff::TabsOn()
{
    TabView &view = tabs();
    const int count = m_stopIndex - m_startIndex + 1;
    if (count > 0 && m_saved.size() < count)
        throw AppError(SubscriptOutOfRange,
                       QStringLiteral("The tabs were not locked, so there is no visibility to restore."));
    // With start 1 and stop 3, entries 0 to 2 go back to tabs 1 to 3, and entries saved by any
    // later TabsOff are dropped by the clear.
    for (int i = m_startIndex, j = 0; i <= m_stopIndex; ++i, ++j)
        view.setTabVisible(i, m_saved.at(j));
    m_saved.clear();
}

} // namespace vesk
