#include "QtTabView.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace vesk {

int QtTabView::tabCount() const { return m_tabs->count(); }

bool QtTabView::isTabVisible(int index) const { return m_tabs->isTabVisible(index); }

void QtTabView::setTabVisible(int index, bool visible)
{
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setTabVisible(index, visible);
}

int QtTabView::currentIndex() const { return m_tabs->currentIndex(); }

void QtTabView::setCurrentIndex(int index)
{
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(index);
}

} // namespace vesk
