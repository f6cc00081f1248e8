#include "frmChgPassword.h"

#include "Orvel/testprogram/run/CatalogueFont.h"
#include "PasswordAttempts.h"

#include "Orvel/testprogram/data/PasswordStore.h"
#include "common/Dialogs.h"

#include <QEvent>
#include <QKeyEvent>

namespace vesk {

frmChgPassword::frmChgPassword(const PasswordSecrets &secrets, PasswordAttempts &attempts, Dialogs &dialogs,
                               CatalogueText catalogue, QWidget *parent)
    : QDialog(parent), m_secrets(secrets), m_attempts(attempts), m_dialogs(dialogs),
      m_catalogue(std::move(catalogue))
{
    m_ui.setupUi(this);
    // A first password needs no old one.
    const bool hasPassword = !m_secrets.storedHash.isEmpty();
    if (!hasPassword)
        m_ui.txtOldPassword->clear();
    m_ui.txtOldPassword->setVisible(hasPassword);
    m_ui.lblLabels_0->setVisible(hasPassword);
    LoadResStrings();
    connect(m_ui.cmdOK, &QPushButton::clicked, this, &frmChgPassword::cmdOK_Click);
    connect(m_ui.cmdCancel, &QPushButton::clicked, this, &frmChgPassword::cmdCancel_Click);
    for (QLineEdit *field : {m_ui.txtOldPassword, m_ui.txtNewPassword, m_ui.txtNewPasswordAgain})
        field->installEventFilter(this);
}

void frmChgPassword::LoadResStrings()
{
    setWindowTitle(m_catalogue(20501));
    m_ui.lblLabels_0->setText(m_catalogue(20502));
    m_ui.lblLabels_1->setText(m_catalogue(20503));
    m_ui.lblLabels_2->setText(m_catalogue(20504));
    m_ui.cmdOK->setText(m_catalogue(20505));
    m_ui.cmdCancel->setText(m_catalogue(20506));
    if (const auto fontName = catalogueFontName(m_catalogue))
        setFont(QFont(*fontName, 9));
}

bool frmChgPassword::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the first boxes moves on; in the last box it confirms.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched != m_ui.txtNewPasswordAgain) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == m_ui.txtNewPasswordAgain) {
        m_ui.cmdOK->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmChgPassword::cmdOK_Click()
{
    // No password is checked while the wait after a wrong one runs; the
    // operator is told how long it still runs rather than left guessing.
    if (const qint64 wait = m_attempts.waitLeftMs(); wait > 0) {
        const qint64 seconds = (wait + 999) / 1000;
        m_dialogs.messageBox(seconds == 1
                                 ? tr("After a wrong password, the next one can be checked in 1 second.")
                                 : tr("After a wrong password, the next one can be checked in %1 "
                                      "seconds.")
                                       .arg(seconds),
                             m_catalogue(13092), Dialogs::Buttons::Ok, Dialogs::Icon::Information, 1);
        return;
    }
    if (!PasswordCheck::allowsChange(m_secrets, m_ui.txtOldPassword->text())) {
        m_attempts.failed();
        refuse(m_ui.txtOldPassword, m_catalogue(13091));
        return;
    }
    m_attempts.succeeded();
    const QString newPassword = PasswordStore::trimmed(m_ui.txtNewPassword->text());
    if (newPassword != PasswordStore::trimmed(m_ui.txtNewPasswordAgain->text())) {
        refuse(m_ui.txtNewPassword, m_catalogue(13114));
        return;
    }
    // An empty password would leave the hidden features open to anyone.
    if (newPassword.isEmpty()) {
        refuse(m_ui.txtNewPassword, tr("The new password must not be empty, try again!"));
        return;
    }
    m_newHash = PasswordStore::Hash(newPassword);
    m_changed = true;
    for (QLineEdit *field : {m_ui.txtOldPassword, m_ui.txtNewPassword, m_ui.txtNewPasswordAgain})
        field->clear();
    accept();
}

void frmChgPassword::cmdCancel_Click()
{
    for (QLineEdit *field : {m_ui.txtOldPassword, m_ui.txtNewPassword, m_ui.txtNewPasswordAgain})
        field->clear();
    reject();
}

void frmChgPassword::refuse(QLineEdit *field, const QString &message)
{
    m_dialogs.messageBox(message, m_catalogue(13092), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, 1);
    field->setFocus();
    field->selectAll();
}

} // namespace vesk
