/*
 * Binds the limits and parameter grids to two models over the application database and keeps them
 * in step with the operator's choice of plan and step. bind must run first, because it sets the
 * pointers that every other method dereferences. enterTab opens the models and shows the current
 * plan; choosing a plan refills the step list through the plan tab, and choosing a step refills
 * both grids. leaveTab ends any open editor before the models close.
 */
#include "TestLimitsParmsTab.h"

#include "DefineTestPlansTab.h"
#include "GridColumnFit.h"
#include "PlanGridDelegate.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/PlanLimitsModel.h"
#include "Orvel/testprogram/data/PlanParmsModel.h"
#include "common/EventWait.h"
#include "common/FixedText.h"

#include <QApplication>

namespace vesk {

TestLimitsParmsTab::TestLimitsParmsTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

void TestLimitsParmsTab::bind(DefPublics &publics, Dialogs &dialogs, DefineTestPlansTab &planTab)
{
    m_publics = &publics;
    // The catalogue is made at start-up, after the tabs: look it up when needed.
    const CatalogueText catalogue = [&publics](int id) { return publics.Catalogue(id); };
    m_planTab = &planTab;
    m_specs = new PlanLimitsModel(catalogue, this);
    m_parms = new PlanParmsModel(catalogue, this);
    m_ui.grdSpecs->setModel(m_specs);
    m_ui.grdParms->setModel(m_parms);
    PlanGridDelegate::attach(*m_ui.grdSpecs, *m_specs, dialogs, catalogue);
    PlanGridDelegate::attach(*m_ui.grdParms, *m_parms, dialogs, catalogue);
    for (QTableView *grid : {m_ui.grdSpecs, m_ui.grdParms})
        GridColumnFit::attach(*grid);

    connect(m_ui.cmbSpecTestPlans, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 (no current item, as while the list is emptied) is not a choice and is ignored.
        if (index >= 0)
            cmbSpecTestPlans_Click();
    });
    connect(m_ui.lstSpecTestSteps, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstSpecTestSteps_Click();
    });
}

void TestLimitsParmsTab::enterTab()
{
    m_specs->open(m_publics->AppDataPath);
    m_parms->open(m_publics->AppDataPath);
    // A plan name of spaces only counts as none; the grids are then shown for no step.
    if (m_publics->CurrentTestPlan.trimmed().isEmpty()) {
        ShowStepSpecsParms();
        m_ui.lstSpecTestSteps->show();
        return;
    }
    DefineTestPlansTab::showPlanIn(*m_ui.cmbSpecTestPlans, m_publics->CurrentTestPlan,
                                   [this] { cmbSpecTestPlans_Click(); });
}

void TestLimitsParmsTab::leaveTab()
{
    // An open editor hands its value to the model (which may refuse it) before the grids close.
    for (QTableView *grid : {m_ui.grdSpecs, m_ui.grdParms}) {
        if (QWidget *focus = QApplication::focusWidget(); focus && grid->isAncestorOf(focus))
            focus->clearFocus();
    }
    m_specs->close();
    m_parms->close();
}

void TestLimitsParmsTab::cmbSpecTestPlans_Click()
{
    EventWait::processPendingEvents();
    QListWidget &steps = *m_ui.lstSpecTestSteps;
    steps.hide();
    // The name is kept padded to DefPublics::PlanNameWidth, and that form is what the models are
    // given to look up the step's rows.
    m_publics->CurrentTestPlan = FixedText(m_ui.cmbSpecTestPlans->currentText(), DefPublics::PlanNameWidth);
    if (m_planTab->FillPlanStepList(steps) < 2) {
        steps.selectionModel()->clear();
        // A plan without steps shows no other plan's rows.
        ShowStepSpecsParms();
    } else {
        // When the row changes, currentRowChanged runs the connected handler, which fills the
        // grids for step 1.
        steps.setCurrentRow(0);
    }
    steps.show();
    // Focus goes back to the plan list, since the step handler moves it to the step list.
    m_ui.cmbSpecTestPlans->setFocus();
}

void TestLimitsParmsTab::lstSpecTestSteps_Click()
{
    ShowStepSpecsParms();
    m_ui.lstSpecTestSteps->setFocus();
}

void TestLimitsParmsTab::ShowStepSpecsParms()
{
    const CatalogueText &text = m_publics->Catalogue;
    // List rows count from 0 and steps from 1, so row 0 is step 1.
    const int step = m_ui.lstSpecTestSteps->currentRow();
    if (step >= 0) {
        const QString name = m_ui.lstSpecTestSteps->item(step)->text().trimmed();
        m_ui.fraSpecs->setTitle(text(10341) + name);
        m_ui.fraParms->setTitle(text(10342) + name);
        m_specs->ShowStepSpecs(m_publics->CurrentTestPlan, qint16(step + 1));
        m_parms->ShowStepParms(m_publics->CurrentTestPlan, qint16(step + 1));
    } else {
        m_ui.fraSpecs->setTitle(text(10341));
        m_ui.fraParms->setTitle(text(10342));
        m_specs->ShowStepSpecs(QString(), 0);
        m_parms->ShowStepParms(QString(), 0);
    }
    // Each grid is shown only when it has rows; otherwise its no-rows label takes its place.
    const bool parms = m_parms->rowCount() > 0;
    m_ui.grdParms->setVisible(parms);
    m_ui.lblNoParms->setVisible(!parms);
    const bool specs = m_specs->rowCount() > 0;
    m_ui.grdSpecs->setVisible(specs);
    m_ui.lblNoSpecs->setVisible(!specs);
}

} // namespace vesk
