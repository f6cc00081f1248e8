#include "GlobalParametersTab.h"

#include "DefineTestPlansTab.h"
#include "FormText.h"
#include "GridColumnFit.h"
#include "PlanGridDelegate.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/PlanParmsModel.h"
#include "common/FixedText.h"

#include <QApplication>

namespace vesk {

GlobalParametersTab::GlobalParametersTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

void GlobalParametersTab::placeTestInterface(TestInterface *frame)
{
    m_ui.layTestInterface->insertWidget(0, frame);
}

void GlobalParametersTab::bind(DefPublics &publics, Dialogs &dialogs)
{
    m_publics = &publics;
    // The catalogue is made at start-up, after the tabs: look it up when needed.
    const CatalogueText catalogue = [&publics](int id) { return publics.Catalogue(id); };
    m_globals = new PlanParmsModel(catalogue, this);
    m_ui.grdGlobals->setModel(m_globals);
    PlanGridDelegate::attach(*m_ui.grdGlobals, *m_globals, dialogs, catalogue);
    GridColumnFit::attach(*m_ui.grdGlobals);
    connect(m_ui.cmbGblTestPlans, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cmbGblTestPlans_Click();
    });
}

void GlobalParametersTab::enterTab()
{
    m_globals->open(m_publics->AppDataPath);
    if (m_publics->CurrentTestPlan.trimmed().isEmpty())
        ShowGlobalsPanel();
    else
        DefineTestPlansTab::showPlanIn(*m_ui.cmbGblTestPlans, m_publics->CurrentTestPlan,
                                       [this] { cmbGblTestPlans_Click(); });
}

void GlobalParametersTab::leaveTab()
{
    // An open editor hands its value to the model (which may refuse it) before the grid closes.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_ui.grdGlobals->isAncestorOf(focus))
        focus->clearFocus();
    m_globals->close();
}

void GlobalParametersTab::cmbGblTestPlans_Click()
{
    m_publics->CurrentTestPlan = FixedText(m_ui.cmbGblTestPlans->currentText(), DefPublics::PlanNameWidth);
    ShowGlobalsPanel();
    m_ui.cmbGblTestPlans->setFocus();
}

void GlobalParametersTab::ShowGlobalsPanel()
{
    const QString plan = m_publics->CurrentTestPlan.trimmed();
    QString caption = m_publics->Catalogue(10343);
    if (!plan.isEmpty()) {
        caption += FormText::DoubleAmpersands(plan);
        m_globals->ShowPlanGlobals(plan);
    } else {
        m_globals->ShowPlanGlobals(QString());
    }
    m_ui.fraGlobals->setTitle(caption);
    const bool rows = m_globals->rowCount() > 0;
    if (rows)
        m_ui.grdGlobals->setCurrentIndex(m_globals->index(0, 1));
    m_ui.grdGlobals->setVisible(rows);
    m_ui.lblNoGlobals->setVisible(!rows);
}

} // namespace vesk
