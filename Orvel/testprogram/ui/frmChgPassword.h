#pragma once

#include "ui_frmChgPassword.h"

#include "Orvel/testprogram/data/CatalogueText.h"
#include "PasswordCheck.h"

#include <QDialog>

namespace vesk {

class Dialogs;
class PasswordAttempts;

// Sets the extended-features password, or changes it given the old one (or
// the master password). After the modal show, Changed() says whether a new
// password was accepted and NewPasswordHash() holds its hash; the dialog
// never hands out the text itself. An empty new password is refused.
class frmChgPassword : public QDialog {
    Q_OBJECT
public:
    frmChgPassword(const PasswordSecrets &secrets, PasswordAttempts &attempts, Dialogs &dialogs,
                   CatalogueText catalogue, QWidget *parent = nullptr);

    Ui::frmChgPassword &controls() { return m_ui; }
    bool Changed() const { return m_changed; }
    const QString &NewPasswordHash() const { return m_newHash; }

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadResStrings();
    void refuse(QLineEdit *field, const QString &message);

    Ui::frmChgPassword m_ui;
    PasswordSecrets m_secrets;
    PasswordAttempts &m_attempts;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    bool m_changed = false;
    QString m_newHash;
};

} // namespace vesk
