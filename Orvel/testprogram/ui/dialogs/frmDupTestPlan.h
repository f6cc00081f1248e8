#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "Orvel/testprogram/data/DuplicatePlanChooser.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmDupTestPlan;
}

namespace vesk {

// The dialog in which the operator settles a plan that both databases of a
// merge hold in different forms: keep the source's copy, keep the target's,
// or cancel the merge. The merge fills and shows it through choose().
class frmDupTestPlan : public QDialog, public DuplicatePlanChooser {
    Q_OBJECT

public:
    explicit frmDupTestPlan(CatalogueText catalogue, QWidget *parent = nullptr);
    ~frmDupTestPlan() override;

    // Shows the question modally beside the window it belongs to and returns
    // the answer. Every showing starts from "Cancel", so closing the dialog
    // without a button never repeats an earlier answer.
    QString choose(const Question &question) override;
    // The answer of the last showing.
    const QString &DupPlanChoice() const { return m_choice; }

private:
    void Form_Load();
    void LoadResStrings();
    void answer(const QString &choice);

    std::unique_ptr<Ui::frmDupTestPlan> ui;
    CatalogueText m_catalogue;
    QString m_choice;
};

} // namespace vesk
