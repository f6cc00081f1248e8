#pragma once

#include "Orvel/testprogram/run/TitlePanel.h"

class QLabel;

namespace vesk {

// A status-bar panel as a QLabel in the window's QStatusBar.
class QtTitlePanel : public TitlePanel {
public:
    explicit QtTitlePanel(QLabel *label) : m_label(label) {}
    void setText(const QString &text) override;
    QString text() const override;

private:
    QLabel *m_label;
};

} // namespace vesk
