#pragma once

#include "ui_GlobalParametersTab.h"

#include <QWidget>

namespace vesk {

class TestInterface;

// The Global Parameters tab: the plan's global parameter grid and the
// test-application frame's channel boxes.
// Its controls carry their names as objectName; the behaviour is wired by the
// parts that own it.
class GlobalParametersTab : public QWidget {
    Q_OBJECT
public:
    explicit GlobalParametersTab(QWidget *parent = nullptr);

    Ui::GlobalParametersTab &controls() { return m_ui; }

    // Places the main form's test-application frame below the plan choice.
    void placeTestInterface(TestInterface *frame);

private:
    Ui::GlobalParametersTab m_ui;
};

} // namespace vesk
