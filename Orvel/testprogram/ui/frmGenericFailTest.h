#pragma once

#include "GenericFailRecord.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmGenericFailTest;
}

namespace vesk {

class Database;

// The window in which the operator records a phone that fails without a
// measurement: its ESN, date code, repair order, whether the failure is
// intermittent, and failure codes from the failure-codes database. Done writes
// the record (GenericFailRecord); Cancel, Escape and the window's close button
// ask the run to stop.
//
// Use: construct, Form_Load() (database errors pass to the caller), exec().
class frmGenericFailTest : public QDialog {
    Q_OBJECT
public:
    frmGenericFailTest(Database &failureCodesDb, GenericFailRunState state, Dialogs &dialogs,
                       CatalogueText catalogue, QWidget *parent = nullptr);
    ~frmGenericFailTest() override;

    // Starts a new record: rereads the failure codes into the available list,
    // empties the entry and sets the captions.
    void Form_Load();
    // Appends the available list's current entry to the selected list, unless
    // a stored line would not keep it whole (the operator is told).
    void AddFailureCode();

    // Cancel: the window closes and the run stops at its next abort check.
    void reject() override;

private:
    void LoadResStrings();
    void cmdDone_Click();
    void removeSelectedCode();

    std::unique_ptr<Ui::frmGenericFailTest> m_ui;
    Database &m_failureCodesDb;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    GenericFailRecord m_record;
};

} // namespace vesk
