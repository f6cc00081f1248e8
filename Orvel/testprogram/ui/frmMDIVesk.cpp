#include "frmMDIVesk.h"

#include "ConfigurationTab.h"
#include "StartupRules.h"
#include "frmVeskExec.h"

#include "common/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>

namespace vesk {

frmMDIVesk::frmMDIVesk(Dialogs &dialogs, const QString &programDir, QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs)
{
    m_ui.setupUi(this);
    // Name each button hint, so that the maximise button can be switched on
    // its own.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    for (int i = 1; i <= StatusPanels; ++i) {
        auto *panel = new QLabel(m_ui.stbStatus);
        panel->setObjectName(QStringLiteral("stbStatus_%1").arg(i));
        // Panel 2 carries what the run is doing, the longest text.
        m_ui.stbStatus->addWidget(panel, i == 2 ? 3 : 1);
        m_panels.append(panel);
    }
    m_progress = new QProgressBar(m_ui.stbStatus);
    m_progress->setObjectName(QStringLiteral("barTestProgress"));
    m_progress->setVisible(false);
    m_ui.stbStatus->addPermanentWidget(m_progress);

    m_form = new frmVeskExec(dialogs, programDir, *this);
    QMdiSubWindow *sub = m_ui.mdiArea->addSubWindow(m_form, Qt::FramelessWindowHint);
    sub->showMaximized();

    // The main form's box still shows its design state here, so the maximise
    // command starts off; loading a saved "1" into the box switches it on.
    disableMaxButtonUnlessChosen();

    connect(m_ui.mnuFileExit, &QAction::triggered, m_form, &frmVeskExec::CloseMainFrame);
}

frmMDIVesk::~frmMDIVesk() = default;

void frmMDIVesk::EnableMaxButton(bool enable)
{
    if (maxButtonEnabled() == enable)
        return;
    // Changing a window flag hides a shown window; show it again as it was.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowMaximizeButtonHint, enable);
    if (wasVisible)
        show();
}

bool frmMDIVesk::maxButtonEnabled() const { return windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }

void frmMDIVesk::disableMaxButtonUnlessChosen()
{
    if (!m_form->configTab().controls().chkEnableMaxButton->isChecked())
        EnableMaxButton(false);
}

bool frmMDIVesk::MDIForm_QueryUnload()
{
    if (m_form->runActive())
        return false;
    DefPublics &publics = m_form->publics();
    if (StartupRules::asksExitQuestion(publics)) {
        const auto answer = m_dialogs.messageBox(publics.Catalogue(13093), publics.Catalogue(13094),
                                                 Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation, 1);
        if (answer != Dialogs::Answer::Yes)
            return false;
    }
    m_form->beginShutDown();
    m_form->SaveCalibrationSettings();
    m_form->ReleaseDisplayObjects();
    m_form->publics().ClosingDown = VbTrue;
    // Nothing may stop the shut-down once confirmed.
    try {
        m_form->Form_Unload();
    } catch (...) {
    }
    return true;
}

void frmMDIVesk::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame never gets smaller than the tabs need with their captions in
    // place, whatever size was saved. The tabs know their needs only once
    // shown, so this waits for the events of the showing to run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_ui.mdiArea->setMinimumSize(m_form->minimumSizeHint());
            resize(size().expandedTo(minimumSizeHint()));
        },
        Qt::QueuedConnection);
}

void frmMDIVesk::closeEvent(QCloseEvent *event)
{
    if (!m_shutDown && !MDIForm_QueryUnload()) {
        event->ignore();
        return;
    }
    m_shutDown = true;
    event->accept();
    // The frame's unload ends the program: no other window of it stays open
    // (the help, the information window, a link's debug window), or the
    // program would go on running, with its databases open, behind nothing.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
}

} // namespace vesk
