#pragma once

#include "ui_RunTestPlanTab.h"

#include <QWidget>

namespace vesk {

// The Run Test Plan tab: the plan, Start and Stop, the soft keys, the customer
// fields, the results list and the media panel.
// Its controls carry their names as objectName; the behaviour is wired by the
// parts that own it.
class RunTestPlanTab : public QWidget {
    Q_OBJECT
public:
    explicit RunTestPlanTab(QWidget *parent = nullptr);

    Ui::RunTestPlanTab &controls() { return m_ui; }

private:
    Ui::RunTestPlanTab m_ui;
};

} // namespace vesk
