#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "Orvel/testprogram/data/MergeAppDB.h"
#include "Orvel/testprogram/data/MergeCommand.h"
#include "Orvel/testprogram/data/MergeProgress.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QComboBox;
class QWidget;

namespace Ui {
class ConfigurationTab;
}

namespace vesk {

class Dialogs;
class frmDupTestPlan;
struct RunState;

// The Configuration tab's merge controls: the source path box, its browse
// button and the merge button. The duplicate-plan dialog settles plans both
// databases hold in different forms; the run's information box shows that
// the merge is working. Only a merge that ran to its end refills the plan
// lists; a cancelled or failed one leaves them as they were.
class MergePage : public QObject, private MergeProgress {
    Q_OBJECT

public:
    // fillTestPlanCombos refills the window's plan lists; cmbPlnTestPlans is
    // the Define Test Plans tab's plan list, which then shows the current plan.
    MergePage(Ui::ConfigurationTab &controls, RunState &publics, Dialogs &dialogs, CatalogueText catalogue,
              std::function<void()> fillTestPlanCombos, QComboBox &cmbPlnTestPlans,
              QObject *parent = nullptr);
    ~MergePage() override;

    void cmdSource_Click();
    MergeCommand::Result cmdMergeDB_Click();

    // The duplicate-plan dialog (made when first needed, with the catalogue's captions).
    frmDupTestPlan &dupTestPlanForm();
    MergeAppDB &merge() { return m_merge; }

private:
    void NewTextBox(const QString &text) override;
    void CloseInfo() override;

    Ui::ConfigurationTab &m_ui;
    RunState &m_publics;
    CatalogueText m_catalogue;
    std::function<void()> m_fillTestPlanCombos;
    QComboBox &m_cmbPlnTestPlans;
    MergeAppDB m_merge;
    MergeCommand m_command;
    // Owned by the window it opens over.
    QPointer<frmDupTestPlan> m_dupForm;
};

} // namespace vesk
