#pragma once

#include "ui_TestLimitsParmsTab.h"

#include <QWidget>

namespace vesk {

class DefineTestPlansTab;
class Dialogs;
class PlanParmsModel;
class PlanLimitsModel;
struct DefPublics;

// The Test Specs/Parms tab: the plan's steps and, for the chosen step, its
// limits and parameter grids.
// Its controls carry their names as objectName.
class TestLimitsParmsTab : public QWidget {
    Q_OBJECT
public:
    explicit TestLimitsParmsTab(QWidget *parent = nullptr);

    Ui::TestLimitsParmsTab &controls() { return m_ui; }

    // Wires the tab to the shared state; the step list is filled the way the
    // Define Test Plans tab fills its own. Called once by the main form.
    void bind(DefPublics &publics, Dialogs &dialogs, DefineTestPlansTab &planTab);

    PlanLimitsModel &limitsModel() { return *m_specs; }
    PlanParmsModel &parmsModel() { return *m_parms; }

    // The tab switching: entering opens the grids on the application database
    // and shows the current plan; leaving ends a pending edit (a refused
    // value is not stored) and closes them.
    void enterTab();
    void leaveTab();

    // Fills both grids for the step selected in the step list.
    void ShowStepSpecsParms();

private:
    void cmbSpecTestPlans_Click();
    void lstSpecTestSteps_Click();

    Ui::TestLimitsParmsTab m_ui;
    DefPublics *m_publics = nullptr;
    DefineTestPlansTab *m_planTab = nullptr;
    PlanLimitsModel *m_specs = nullptr;
    PlanParmsModel *m_parms = nullptr;
};

} // namespace vesk
