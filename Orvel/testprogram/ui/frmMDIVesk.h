#pragma once

#include "ui_frmMDIVesk.h"

#include "Orvel/testprogram/data/SettingsStore.h"

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QPoint>

#include <optional>

class QLabel;
class QMdiSubWindow;
class QProgressBar;

namespace vesk {

class Dialogs;
class frmVeskExec;

// The program's frame window: menus, status bar with its four panels and the
// run's progress bar, and the multiple-document area that holds the main form
// maximised without decorations. Closing it asks the exit question and runs
// the shut-down.
class frmMDIVesk : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int StatusPanels = 4;

    // `settingsFiles`: the station's settings, as the program located them.
    frmMDIVesk(Dialogs &dialogs, const QString &programDir, const SettingsStore::Files &settingsFiles,
               QWidget *parent = nullptr);
    ~frmMDIVesk() override;

    frmVeskExec &mainForm() { return *m_form; }
    // Status bar panel 1 to StatusPanels.
    QLabel *statusPanel(int index) const { return m_panels.value(index - 1); }
    int statusPanelCount() const { return int(m_panels.size()); }
    QProgressBar *progressBar() const { return m_progress; }

    // Switches the frame's maximise command on or off. Asking for the state
    // it already has changes nothing, so any number of calls is safe.
    void EnableMaxButton(bool enable);
    bool maxButtonEnabled() const;
    // Switches the maximise command off unless the Configuration tab's
    // chkEnableMaxButton is ticked; a ticked box leaves it as it is.
    void disableMaxButtonUnlessChosen();

    // The exit question and the shut-down before the forms unload; true when
    // the frame may close.
    bool MDIForm_QueryUnload();

    // The sub-window that holds the main form maximised.
    QMdiSubWindow *mainFormWindow() const { return m_mainWindow; }

    // The frame never gets smaller than the tabs need with their captions in
    // place (a showing before that holds it to what they need without them);
    // grown to that, it is kept on the screen. Start-up calls it once the captions are in: the
    // frame shows already while start-up opens the databases.
    void fitToTabs();
    // Opens the frame with its outer top left corner (title bar and border
    // included) at `place` and its inside `size` large, as the settings keep
    // them, on the screen.
    void openAt(const QPoint &place, const QSize &size);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void holdMinimum();
    // The whole frame, title bar and border included, on the screen's free
    // area as far as its minimum size lets it, moved the least.
    void keepOnScreen();
    // keepOnScreen once the window manager has given the frame its
    // decorations, or other ones.
    void placeOnceFramed();
    // The title bar and border the window manager gave the frame (none yet
    // before it is shown).
    QMargins decorations() const;
    // Unless a window maximised over it hides it whole (banner, report
    // preview), the main form fills the area, maximised as it was: once that
    // window goes, and while its own buttons have it restored or minimised.
    void restoreMainForm();

    Dialogs &m_dialogs;
    Ui::frmMDIVesk m_ui;
    frmVeskExec *m_form = nullptr;
    QList<QLabel *> m_panels;
    QProgressBar *m_progress = nullptr;
    QMdiSubWindow *m_mainWindow = nullptr;
    bool m_shutDown = false;
    // fitToTabs has held the frame to its tabs with their captions.
    bool m_minimumHeld = false;
    // The decorations the frame was last kept on the screen with (normal,
    // neither maximised nor minimised).
    QMargins m_placedWith;
    // The window state changed: the window manager places the frame until it
    // shows it with those decorations again.
    bool m_stateChanged = false;
    // Where the frame's outer corner is to stand once the window manager has
    // framed it.
    std::optional<QPoint> m_framePlace;
};

} // namespace vesk
