#include "frmMDIVesk.h"

#include "ConfigurationTab.h"
#include "StartupRules.h"
#include "frmVeskExec.h"

#include "common/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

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
    m_mainWindow = m_ui.mdiArea->addSubWindow(m_form, Qt::FramelessWindowHint);
    m_mainWindow->showMaximized();
    // A second sub-window maximised over the main form makes the area restore
    // the main form's to its normal size; the frame watches those windows so
    // that the main form gets its whole area back when they go.
    m_ui.mdiArea->viewport()->installEventFilter(this);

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
    // Before it is painted: the window never shows smaller than its tabs.
    // Once start-up has held it with the captions in, nothing changes it.
    if (!m_minimumHeld)
        holdMinimum();
    QMainWindow::showEvent(event);
}

namespace {

void forgetMeasures(QLayoutItem &item)
{
    item.invalidate();
    if (QLayout *layout = item.layout()) {
        for (int i = 0; QLayoutItem *child = layout->itemAt(i); ++i)
            forgetMeasures(*child);
    }
}

} // namespace

void frmMDIVesk::holdMinimum()
{
    // The sizes the tabs keep measured are worked out anew. A layout takes
    // a new caption in only when its window is shown and has handled its
    // events, so pages not shown yet (and layouts within layouts) still hold
    // what they measured before the captions were put in.
    const QList<QWidget *> controls = m_form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        control->ensurePolished();
        if (control->layout())
            forgetMeasures(*control->layout());
        control->updateGeometry();
    }
    m_ui.mdiArea->setMinimumSize(m_form->minimumSizeHint());
    // Also what a saved size is held to: a frame below it is grown, and the
    // size it is saved with is never less.
    setMinimumSize(minimumSizeHint());
}

void frmMDIVesk::fitToTabs()
{
    holdMinimum();
    m_minimumHeld = true;
    const QScreen *shownOn = screen();
    if (!shownOn || windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Grown to its minimum, a frame placed near the screen's edge may reach
    // past it; its border and title bar count too, once it has them.
    const QRect outer = frameGeometry();
    const QSize border = outer.size() - size();
    const QRect placed =
        StartupRules::placeOnScreen(outer, minimumSize() + border, shownOn->availableGeometry());
    if (placed == outer)
        return;
    resize(placed.size() - border);
    move(placed.topLeft());
}

bool frmMDIVesk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.mdiArea->viewport() && event->type() == QEvent::ChildAdded) {
        auto *window = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child());
        if (window && window != m_mainWindow)
            window->installEventFilter(this);
    } else if (event->type() == QEvent::Hide && watched != m_mainWindow &&
               qobject_cast<QMdiSubWindow *>(watched)) {
        // After the area has finished with the window that went.
        QMetaObject::invokeMethod(this, &frmMDIVesk::restoreMainForm, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMDIVesk::restoreMainForm()
{
    const QList<QMdiSubWindow *> windows = m_ui.mdiArea->subWindowList();
    const bool covered = std::any_of(windows.cbegin(), windows.cend(), [this](const QMdiSubWindow *window) {
        return window != m_mainWindow && window->isVisible();
    });
    if (covered)
        return;
    m_mainWindow->showMaximized();
    m_ui.mdiArea->setActiveSubWindow(m_mainWindow);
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
