#pragma once

#include "ui_frmPassword.h"

#include "Orvel/testprogram/data/CatalogueText.h"
#include "PasswordCheck.h"

#include <QDialog>

namespace vesk {

class Dialogs;
class PasswordAttempts;

// Asks for the extended-features password. After the modal show, Granted()
// says whether the features open and DemoModeAsked() whether the access code
// was typed. A wrong password is answered with a message and a wait before
// the next one is checked (PasswordAttempts); the typed text is never kept.
class frmPassword : public QDialog {
    Q_OBJECT
public:
    frmPassword(const PasswordSecrets &secrets, PasswordAttempts &attempts, Dialogs &dialogs,
                CatalogueText catalogue, QWidget *parent = nullptr);

    Ui::frmPassword &controls() { return m_ui; }
    bool Granted() const { return m_granted; }
    bool DemoModeAsked() const { return m_demoMode; }

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void LoadResStrings();
    void holdWhileWaiting();

    Ui::frmPassword m_ui;
    PasswordSecrets m_secrets;
    PasswordAttempts &m_attempts;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    bool m_granted = false;
    bool m_demoMode = false;
};

} // namespace vesk
