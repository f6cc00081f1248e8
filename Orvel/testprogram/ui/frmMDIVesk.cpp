#include "frmMDIVesk.h"

#include "ConfigurationTab.h"
#include "RunTestPlanTab.h"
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
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace vesk {

namespace {

// The states in which the window manager (or the document area), not the
// program, places a window.
constexpr Qt::WindowStates ManagedStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// A window was maximised, restored or minimised. Its activation changes its
// state too, and does not count: for a sub-window that is the operator's
// click elsewhere, which leaves the keys where they went.
bool placementChanged(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
        return false;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    return (before ^ static_cast<QWidget *>(watched)->windowState()) & ManagedStates;
}

} // namespace

frmMDIVesk::frmMDIVesk(Dialogs &dialogs, const QString &programDir, const SettingsStore::Files &settingsFiles,
                       QWidget *parent)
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

    m_form = new frmVeskExec(dialogs, programDir, settingsFiles, *this);
    m_mainWindow = m_ui.mdiArea->addSubWindow(m_form, Qt::FramelessWindowHint);
    m_mainWindow->showMaximized();
    // A window is maximised only when asked: the banner, restored in front
    // of the main form, stays as its buttons left it when it takes the keys.
    m_ui.mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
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
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowMaximizeButtonHint, enable);
    // Shown, the frame takes the new button where it stands, as it is.
    // setWindowFlags would take it off the screen and show it again, for the
    // window manager to frame and place anew: elsewhere, or no longer
    // maximised.
    QWindow *window = windowHandle();
    if (window && isVisible()) {
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

bool frmMDIVesk::maxButtonEnabled() const { return windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }

void frmMDIVesk::disableMaxButtonUnlessChosen()
{
    if (!m_form->configTab().controls().chkEnableMaxButton->isChecked())
        EnableMaxButton(false);
}

bool frmMDIVesk::MDIForm_QueryUnload()
{
    DefPublics &publics = m_form->publics();
    if (m_form->runActive()) {
        // Leaving would end the run half done and its results unsaved: the
        // operator learns why nothing happens and how to stop the run. The
        // catalogue has no text for it.
        const QString stop = Dialogs::captionText(m_form->runTab().controls().cmdAbortTest->text());
        m_dialogs.messageBox(tr("A test is in progress.  Select '%1' to stop it, then exit.").arg(stop),
                             publics.Catalogue(13094), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, 1);
        return false;
    }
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
    // A window manager that frames the window without moving its inside
    // sends the frame no move: its first showing on the screen tells.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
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
    // Grown to its minimum, a frame placed near the screen's edge may reach past it.
    keepOnScreen();
}

void frmMDIVesk::openAt(const QPoint &place, const QSize &size)
{
    // Until the window manager has framed the window, Qt may take a position
    // for the inside's; the place asked for is kept and taken up once the
    // title bar and border are known (placeOnceFramed).
    m_framePlace = place;
    resize(size);
    move(place);
    keepOnScreen();
}

QMargins frmMDIVesk::decorations() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void frmMDIVesk::keepOnScreen()
{
    // Maximised or minimised, the window manager places the frame, with the
    // decorations of that state. Those kept are the normal frame's: back to
    // normal, it stands where the manager puts it back, as it was.
    const QScreen *shownOn = screen();
    if (!shownOn || windowState() & ManagedStates)
        return;
    m_placedWith = decorations();
    const QRect outer = frameGeometry();
    const QSize border = outer.size() - size();
    const QRect placed =
        StartupRules::placeOnScreen(QRect(m_framePlace.value_or(outer.topLeft()), outer.size()),
                                    minimumSize() + border, shownOn->availableGeometry());
    // Framed, the frame is where it was asked to be from here on; before, the
    // place is asked for again once it is.
    if (m_placedWith.isNull())
        m_framePlace = placed.topLeft();
    else
        m_framePlace.reset();
    if (placed == outer)
        return;
    resize(placed.size() - border);
    move(placed.topLeft());
}

void frmMDIVesk::placeOnceFramed()
{
    // The window manager frames the window only once it is shown, and places
    // it then, in its own time: with its title bar and border it may stand
    // elsewhere than asked, or reach past the screen's edge. When the
    // decorations change the frame is placed again; the operator's own moves
    // leave them as they are and the frame where it was put.
    //
    // Back from maximised or minimised, the manager puts the frame back where
    // it was, passing through other places and decorations meanwhile: the
    // frame is left to it until it shows the decorations it was placed with.
    if (!m_minimumHeld || !isVisible() || windowState() & ManagedStates)
        return;
    const QMargins now = decorations();
    if (m_stateChanged && !m_placedWith.isNull()) {
        m_stateChanged = now != m_placedWith;
        return;
    }
    if (now != m_placedWith)
        keepOnScreen();
}

bool frmMDIVesk::event(QEvent *event)
{
    const bool result = QMainWindow::event(event);
    if (placementChanged(this, event))
        m_stateChanged = true;
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeOnceFramed();
    return result;
}

bool frmMDIVesk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        placeOnceFramed();
    if (watched == m_ui.mdiArea->viewport() && event->type() == QEvent::ChildAdded) {
        auto *window = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child());
        if (window && window != m_mainWindow)
            window->installEventFilter(this);
    } else if ((event->type() == QEvent::Hide || placementChanged(watched, event)) &&
               watched != m_mainWindow && qobject_cast<QMdiSubWindow *>(watched)) {
        // After the area has finished with the window that went, or that its
        // own buttons restored or minimised.
        QMetaObject::invokeMethod(this, &frmMDIVesk::restoreMainForm, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMDIVesk::restoreMainForm()
{
    QList<QMdiSubWindow *> over;
    for (QMdiSubWindow *window : m_ui.mdiArea->subWindowList()) {
        if (window == m_mainWindow || !window->isVisible())
            continue;
        // Maximised, it hides the whole main form, which the area keeps at
        // its normal size beneath it meanwhile.
        if (window->isMaximized())
            return;
        over.append(window);
    }
    if (!m_mainWindow->isMaximized())
        m_mainWindow->showMaximized();
    if (over.isEmpty()) {
        m_ui.mdiArea->setActiveSubWindow(m_mainWindow);
        return;
    }
    // Just restored or minimised by its own buttons, the window stays in
    // front of the main form and keeps the keys (a key closes the banner)
    // until the operator clicks elsewhere.
    for (QMdiSubWindow *window : over)
        window->raise();
    m_ui.mdiArea->setActiveSubWindow(over.last());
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
