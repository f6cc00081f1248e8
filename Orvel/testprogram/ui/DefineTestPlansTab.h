#pragma once

#include "ui_DefineTestPlansTab.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QListWidget;

namespace vesk {

class BuildTestPlan;
class Dialogs;
class PlanManagerCommands;
struct DefPublics;

// The Define Test Plans tab: the plan manager buttons, the available tests and
// the plan's steps. It also fills the four plan lists of the main form and
// enables what needs a plan, and keeps the form's one plan store.
// Its controls carry their names as objectName.
class DefineTestPlansTab : public QWidget {
    Q_OBJECT
public:
    explicit DefineTestPlansTab(QWidget *parent = nullptr);
    ~DefineTestPlansTab() override;

    Ui::DefineTestPlansTab &controls() { return m_ui; }

    // The controls of the other tabs that follow the plan lists.
    struct PlanControls {
        QComboBox *cmbRunTestPlans = nullptr;
        QComboBox *cmbSpecTestPlans = nullptr;
        QComboBox *cmbGblTestPlans = nullptr;
        QWidget *cmdStartTest = nullptr;
        QListWidget *lstSpecTestSteps = nullptr;
        QWidget *grdSpecs = nullptr;
        QWidget *grdParms = nullptr;
        QWidget *grdGlobals = nullptr;
    };
    // Wires the tab to the shared state; called once by the main form.
    void bind(DefPublics &publics, Dialogs &dialogs, const PlanControls &others);

    // The form's plan store, made on first use.
    BuildTestPlan &testPlanStore();

    // Refills the four plan lists from the application database (names in
    // name order, 25 characters each); a current plan no longer listed is
    // dropped, then UpdatePlanControls.
    void FillTestPlanCombos();
    // Chooses the first plan when there is no current one; with no plan at
    // all, disables every control that needs one.
    void UpdatePlanControls();
    void FillAvailableTests();
    // Fills `list` with the current plan's steps up to the first missing
    // step; returns the first step number not found.
    int FillPlanStepList(QListWidget &list);

    // The tab switching: entering opens the store and shows the current plan;
    // leaving closes the store.
    void enterTab();
    void leaveTab();

    // Set while an added test changes the step list, so its selection changes
    // do not switch insert mode on.
    bool StepListUpdating() const { return m_stepListUpdating; }

    // Puts `plan` (the list's name that is the same name by NameRule) into `combo`;
    // runs `chosen` also when the combo already showed it, as choosing it
    // again would. False when the plan is not in the list.
    static bool showPlanIn(QComboBox &combo, const QString &plan, const std::function<void()> &chosen);
    // The step index selected in a step list, -1 for none.
    static int selectedStep(const QListWidget &list);

private:
    void cmbPlnTestPlans_Click();
    // The store with its connection open on the application database.
    BuildTestPlan &openStore();
    void AddTestToPlan();
    void cmdDefStepAdd_Click();
    void removeStep(int index);
    void cmdDefStopInst_Click();
    void lstDefTestSteps_Click();
    // Runs an event handler; a database error is told to the operator
    // instead of leaving through the event loop.
    void guarded(const std::function<void()> &handler);
    QList<QWidget *> planDependentControls() const;
    QList<QComboBox *> planCombos() const;

    Ui::DefineTestPlansTab m_ui;
    DefPublics *m_publics = nullptr;
    Dialogs *m_dialogs = nullptr;
    PlanControls m_others;
    std::unique_ptr<BuildTestPlan> m_store;
    std::unique_ptr<PlanManagerCommands> m_commands;
    bool m_stepListUpdating = false;
};

} // namespace vesk
