#include "MergePage.h"

#include "ui_ConfigurationTab.h"

#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/ui/DefineTestPlansTab.h"
#include "Orvel/testprogram/ui/dialogs/frmDupTestPlan.h"

namespace vesk {

MergePage::MergePage(Ui::ConfigurationTab &controls, RunState &publics, Dialogs &dialogs,
                     CatalogueText catalogue, std::function<void()> fillTestPlanCombos,
                     QComboBox &cmbPlnTestPlans, QObject *parent)
    : QObject(parent), m_ui(controls), m_publics(publics), m_catalogue(std::move(catalogue)),
      m_fillTestPlanCombos(std::move(fillTestPlanCombos)), m_cmbPlnTestPlans(cmbPlnTestPlans),
      m_merge(dialogs, m_catalogue), m_command(publics, dialogs, m_merge)
{
    m_merge.setProgress(this);
    connect(m_ui.cmdSource, &QAbstractButton::clicked, this, &MergePage::cmdSource_Click);
    connect(m_ui.cmdMergeDB, &QAbstractButton::clicked, this, [this] { cmdMergeDB_Click(); });
}

MergePage::~MergePage() = default;

frmDupTestPlan &MergePage::dupTestPlanForm()
{
    if (!m_dupForm) {
        // The dialog belongs to the window: it opens over it and closes with it.
        m_dupForm = new frmDupTestPlan(m_catalogue, m_ui.cmdMergeDB->window());
        m_dupForm->setObjectName(QStringLiteral("frmDupTestPlan"));
    }
    return *m_dupForm;
}

void MergePage::cmdSource_Click()
{
    m_ui.txtSourceDB->setText(m_command.cmdSource_Click(m_ui.txtSourceDB->text()));
}

MergeCommand::Result MergePage::cmdMergeDB_Click()
{
    m_merge.DupTestPlanForm(&dupTestPlanForm());
    const MergeCommand::Result result = m_command.cmdMergeDB_Click(m_ui.txtSourceDB->text());
    if (result != MergeCommand::Result::Merged)
        return result;
    // The merge left no plan current; refilling makes the first listed plan
    // current and shows it in the run list only, so the plan list is set here.
    m_fillTestPlanCombos();
    if (!m_publics.CurrentTestPlan.trimmed().isEmpty())
        DefineTestPlansTab::showPlanIn(m_cmbPlnTestPlans, m_publics.CurrentTestPlan, nullptr);
    return result;
}

void MergePage::NewTextBox(const QString &text)
{
    if (m_publics.RunInfo)
        m_publics.RunInfo->NewTextBox(text);
}

void MergePage::CloseInfo()
{
    if (m_publics.RunInfo)
        m_publics.RunInfo->CloseInfo();
}

} // namespace vesk
