#pragma once

#include "ui_GlobalParametersTab.h"

#include <QWidget>

namespace vesk {

class Dialogs;
class PlanParmsModel;
class TestInterface;
struct DefPublics;

// The Global Parameters tab: the plan's global parameter grid and the
// test-application frame's channel boxes.
// Its controls carry their names as objectName.
class GlobalParametersTab : public QWidget {
    Q_OBJECT
public:
    explicit GlobalParametersTab(QWidget *parent = nullptr);

    Ui::GlobalParametersTab &controls() { return m_ui; }

    // Places the main form's test-application frame below the plan choice.
    void placeTestInterface(TestInterface *frame);

    // Wires the grid to the shared state; called once by the main form.
    void bind(DefPublics &publics, Dialogs &dialogs);
    PlanParmsModel &globalsModel() { return *m_globals; }

    // The tab switching: entering opens the grid on the application database
    // and shows the current plan; leaving ends a pending edit (a refused
    // value is not stored) and closes it.
    void enterTab();
    void leaveTab();

    // Fills the panel with the current plan's global parameters.
    void ShowGlobalsPanel();

private:
    void cmbGblTestPlans_Click();

    Ui::GlobalParametersTab m_ui;
    DefPublics *m_publics = nullptr;
    PlanParmsModel *m_globals = nullptr;
};

} // namespace vesk
