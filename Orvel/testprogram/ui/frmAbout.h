#pragma once

#include "AppInfo.h"

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class frmAbout;
}

namespace vesk {

class Dialogs;
class SettingsStore;

// The About box: the program's title, version, description and legal notice,
// and a button that starts the station's system-information tool, which the
// machine settings name (Exec, SysInfoPath).
class frmAbout : public QDialog {
    Q_OBJECT
public:
    // Starts a program without waiting for it; false when it could not start.
    using Launcher = std::function<bool(const QString &program)>;

    // The labels are filled at once. sysInfoPath is the tool's full path
    // (empty when none is configured); launch defaults to a detached process.
    frmAbout(const AppInfo &info, QString sysInfoPath, Dialogs &dialogs, CatalogueText catalogue,
             QWidget *parent = nullptr, Launcher launch = {});
    ~frmAbout() override;

    // The tool's path as the machine settings name it.
    static QString SysInfoPath(const SettingsStore &settings);

    // Starts the tool, or tells the operator that there is none (13090).
    void StartSysInfo();

private:
    void Form_Load(const AppInfo &info);
    void LoadResStrings();

    std::unique_ptr<Ui::frmAbout> m_ui;
    QString m_sysInfoPath;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    Launcher m_launch;
};

} // namespace vesk
