#pragma once

#include "ui_frmMDIVesk.h"

#include <QList>
#include <QMainWindow>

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

    frmMDIVesk(Dialogs &dialogs, const QString &programDir, QWidget *parent = nullptr);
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

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void holdMinimum();
    // Once nothing covers the main form any more (banner, report preview),
    // it gets the whole area back, maximised as it was.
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
};

} // namespace vesk
