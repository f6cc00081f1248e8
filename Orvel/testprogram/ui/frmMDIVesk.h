#pragma once

#include "ui_frmMDIVesk.h"

#include <QList>
#include <QMainWindow>

class QLabel;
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

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Dialogs &m_dialogs;
    Ui::frmMDIVesk m_ui;
    frmVeskExec *m_form = nullptr;
    QList<QLabel *> m_panels;
    QProgressBar *m_progress = nullptr;
    bool m_shutDown = false;
};

} // namespace vesk
