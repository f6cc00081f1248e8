#include "frmPassword.h"

#include "Orvel/testprogram/run/CatalogueFont.h"
#include "PasswordAttempts.h"

#include "common/Dialogs.h"

#include <QTimer>

namespace vesk {

frmPassword::frmPassword(const PasswordSecrets &secrets, PasswordAttempts &attempts, Dialogs &dialogs,
                         CatalogueText catalogue, QWidget *parent)
    : QDialog(parent), m_secrets(secrets), m_attempts(attempts), m_dialogs(dialogs),
      m_catalogue(std::move(catalogue))
{
    m_ui.setupUi(this);
    LoadResStrings();
    connect(m_ui.cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(m_ui.cmdCancel, &QPushButton::clicked, this, &frmPassword::cmdCancel_Click);
    // A wait still running from an earlier dialog holds this one too.
    holdWhileWaiting();
}

void frmPassword::LoadResStrings()
{
    setWindowTitle(m_catalogue(20201));
    m_ui.cmdOK->setText(m_catalogue(20202));
    m_ui.cmdCancel->setText(m_catalogue(20203));
    m_ui.lblLabels_1->setText(m_catalogue(20204));
    if (const auto fontName = catalogueFontName(m_catalogue))
        setFont(QFont(*fontName, 9));
}

void frmPassword::cmdOK_Click()
{
    // No password is checked while the wait after a wrong one runs.
    if (m_attempts.waitLeftMs() > 0) {
        holdWhileWaiting();
        return;
    }
    switch (PasswordCheck::check(m_secrets, m_ui.txtPassword->text())) {
    case PasswordCheck::Outcome::DemoMode:
        m_attempts.succeeded();
        m_demoMode = true;
        m_granted = false;
        m_ui.txtPassword->clear();
        accept();
        return;
    case PasswordCheck::Outcome::Granted:
        m_attempts.succeeded();
        m_granted = true;
        m_ui.txtPassword->clear();
        accept();
        return;
    case PasswordCheck::Outcome::Refused:
        m_attempts.failed();
        m_dialogs.messageBox(m_catalogue(13091), m_catalogue(13092), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation, 1);
        m_ui.txtPassword->setFocus();
        m_ui.txtPassword->selectAll();
        holdWhileWaiting();
        return;
    }
}

void frmPassword::cmdCancel_Click()
{
    m_granted = false;
    m_ui.txtPassword->clear();
    reject();
}

void frmPassword::holdWhileWaiting()
{
    const qint64 wait = m_attempts.waitLeftMs();
    if (wait <= 0)
        return;
    m_ui.cmdOK->setEnabled(false);
    QTimer::singleShot(int(wait), this, [this] { m_ui.cmdOK->setEnabled(true); });
}

} // namespace vesk
