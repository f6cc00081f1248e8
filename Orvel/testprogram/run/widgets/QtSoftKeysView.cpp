#include "QtSoftKeysView.h"

#include <QPushButton>
#include <QWidget>

namespace vesk {

QtSoftKeysView::QtSoftKeysView(QWidget *frame, const QList<QPushButton *> &buttons)
    : m_frame(frame), m_buttons(buttons)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        QObject::connect(m_buttons.at(i), &QPushButton::clicked, m_frame, [this, key = i + 1] {
            if (m_handler)
                m_handler(key);
        });
    }
}

void QtSoftKeysView::setKey(int key, const QString &caption, const QString &toolTip)
{
    QPushButton *button = m_buttons.value(key - 1);
    if (!button)
        return;
    button->setText(caption);
    button->setToolTip(toolTip);
}

void QtSoftKeysView::setKeyVisible(int key, bool visible)
{
    if (QPushButton *button = m_buttons.value(key - 1))
        button->setVisible(visible);
}

void QtSoftKeysView::setFrameVisible(bool visible) { m_frame->setVisible(visible); }

// The frame's own flag: the window around it may not be on screen (yet).
bool QtSoftKeysView::frameVisible() const { return !m_frame->isHidden(); }

} // namespace vesk
