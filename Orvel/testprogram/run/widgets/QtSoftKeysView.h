#pragma once

#include "Orvel/testprogram/run/SoftKeysView.h"

#include <QList>

class QPushButton;
class QWidget;

namespace vesk {

// The soft keys on the Run tab's buttons cmdSoftkeys_1.. inside fraSoftkeys.
class QtSoftKeysView : public SoftKeysView {
public:
    QtSoftKeysView(QWidget *frame, const QList<QPushButton *> &buttons);

    int keyCount() const override { return int(m_buttons.size()); }
    void setKey(int key, const QString &caption, const QString &toolTip) override;
    void setKeyVisible(int key, bool visible) override;
    void setFrameVisible(bool visible) override;
    bool frameVisible() const override;
    void setPressHandler(std::function<void(int key)> handler) override { m_handler = std::move(handler); }

private:
    QWidget *m_frame;
    QList<QPushButton *> m_buttons;
    std::function<void(int)> m_handler;
};

} // namespace vesk
