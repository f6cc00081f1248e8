#pragma once

#include "ui_frmVeskExec.h"

#include "Orvel/testprogram/data/MainFormSettings.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/TestSetState.h"
#include "PasswordAttempts.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QDialog;

namespace vesk {

class CaptionLoader;
class ConfigurationCommands;
class ConfigurationTab;
class DefineTestPlansTab;
class ExtendedFeaturesBinder;
class FailureCodesPage;
class MergePage;
class PathLossPage;
class Dialogs;
class GlobalParametersTab;
class Lexdeck;
class LinkControl;
class OmbusSerial;
class Plinket;
class ReportConnector;
class ReportTab;
class RunConnector;
class RunTestPlanTab;
class SettingsControls;
class TestInterface;
class TabSwitcher;
class TestLimitsParmsTab;
class ZR730XK;
class frmMDIVesk;

// The main form: the six tabs, the test-application frame and the three link
// controls, brought up by Form_Load in a fixed order and taken down by
// Form_Unload. Its controls are reached by objectName (findChild) or through
// the pages' controls().
//
// Each start-up step (settings, the run's display objects, link set-up,
// calibration values, feature state, the plan and phone-model lists...) is a
// named private function that hands the work to the part owning it; each
// step's name is recorded in stepLog() as it runs, and a failing step names
// itself in the error it throws.
class frmVeskExec : public QWidget {
    Q_OBJECT
public:
    // LoadSettings opens `settingsFiles`.
    frmVeskExec(Dialogs &dialogs, QString programDir, SettingsStore::Files settingsFiles, frmMDIVesk &frame,
                QWidget *parent = nullptr);
    ~frmVeskExec() override;

    // Start-up. Returns false when the operator gave up locating a database
    // (the program then ends). A failing step throws an AppError whose
    // description names the step.
    bool Form_Load();
    // Shut-down of the form: settings saved, databases closed in order.
    void Form_Unload();

    // The parts of shut-down that come before the forms unload, when the
    // operator confirmed the exit. From beginShutDown on, settings that cannot
    // be written are reported once, not by each write that fails.
    void beginShutDown() { m_shuttingDown = true; }
    void SaveCalibrationSettings();
    void ReleaseDisplayObjects();

    // Empties every panel of the status bar.
    void ClearStatusBar();
    // Asks the frame to close (which asks the exit question).
    void CloseMainFrame();

    // The run tells the form while it runs: an exit asked for meanwhile is
    // refused, so nothing the run uses is freed under it.
    void setRunActive(bool active) { m_runActive = active; }
    bool runActive() const { return m_runActive; }

    // The run state, with the databases and the catalogue.
    RunState &publics() { return m_publics; }
    const Lexdeck &catalogue() const { return *m_catalogue; }
    // The run bound to the window (made at start-up).
    RunConnector *run() { return m_run.get(); }
    // The reports bound to the window (made with the run).
    ReportConnector *reports() { return m_reports.get(); }
    Dialogs &dialogs() { return m_dialogs; }
    const QString &programDir() const { return m_programDir; }
    // The settings store once start-up loaded it, else null.
    const SettingsStore *settings() const { return m_settings.get(); }
    TestInterface &testFrame() { return *m_testInterface; }

    RunTestPlanTab &runTab() { return *m_runTab; }
    ReportTab &reportTab() { return *m_reportTab; }
    DefineTestPlansTab &defineTab() { return *m_defineTab; }
    TestLimitsParmsTab &limitsTab() { return *m_limitsTab; }
    GlobalParametersTab &globalsTab() { return *m_globalsTab; }
    ConfigurationTab &configTab() { return *m_configTab; }
    // The Configuration tab's pages; the tab switch calls pathLossPage()'s enterTab()/leaveTab().
    PathLossPage &pathLossPage() { return *m_pathLossPage; }
    FailureCodesPage &failureCodesPage() { return *m_failureCodesPage; }
    MergePage &mergePage() { return *m_mergePage; }
    QTabWidget &tabs() { return *m_ui.tabExecTabs; }

    OmbusSerial &ombusSerial() { return *m_ombusSerial; }
    ZR730XK &ombusDirect() { return *m_ombusDirect; }
    Plinket &plinket() { return *m_plinket; }

    // The test set's calibration values, loaded at start-up and saved at exit.
    TestSetState &calibration() { return m_calibration; }

    // Writes the settings from the controls (before each run, after the
    // password changes and at shut-down). A failed write is shown to the operator.
    void SaveSettings();

    // --- extended features (the View menu and the Configuration tab) ---
    // Forwarded to the form's ExtendedFeaturesBinder.
    void mnuViewHideExt_Click();
    void ShowAllFeatures();
    void mnuViewExtFeatures_Click();
    void cmdConfChgPswd_Click();

    // --- Configuration tab ---
    void ShowConfigGroup();
    // Chooses the active link from the panel's option and shows its fields.
    void ShowLinkFields();
    // Gives the three link controls the link panel's values.
    void ApplyLinkSettings();
    // The run conditions' exclusive pair and their run flags.
    void chkConfSingleStep_Click();
    void chkConfStopOnFail_Click();

    // The tab control's change of current tab: leave and enter actions.
    void tabExecTabs_Click();
    // A tab page's own actions on entering and leaving its tab (either may be
    // empty), run after the tab's actions here in the order they were added;
    // on the Configuration tab they run after the link controls took the
    // panel (leaving) and before the category list is set up (entering).
    void addTabActions(int tab, std::function<void()> enter, std::function<void()> leave);

    // --- seams for tests and for the program's start ---
    // How a dialog is shown modally (exec by default); tests fill and close it instead.
    void setModalRunner(std::function<void(QDialog &)> runner);
    // The clock of the wait after a wrong password (milliseconds, monotonic).
    void setPasswordClock(PasswordAttempts::Clock clock);
    const PasswordAttempts &passwordAttempts() const;
    // The tab actions run so far ("leave k", "enter k").
    const QStringList &tabActionLog() const;
    // The steps of start-up and shut-down in the order they ran.
    const QStringList &stepLog() const { return m_stepLog; }
    // The ProgID of the catalogue to create (the program's own by default).
    void setCatalogueProgId(const QString &progId) { m_catalogueProgId = progId; }
    // Lets a test change single catalogue texts (id, text as stored) → text.
    void setCatalogueFilter(std::function<QString(int, const QString &)> filter)
    {
        m_catalogueFilter = std::move(filter);
    }

private:
    // Runs one start-up step under its name; an error leaves naming it.
    void step(const QString &name, const std::function<void()> &body);

    void CreateCatalogue();
    void SetPhoneMasks();
    void LoadSettings();
    void reportSettingsProblem();
    // A problem with the settings files, told as a warning.
    void warnAboutSettings(const QString &text);
    void BindDisplayObjects();
    bool OpenDatabases();
    void FitGrids();
    void ApplyFeatureState();
    void LoadMaxRecords();
    void FillPhoneModels();
    void SetAppTitle();
    void FillTestPlanCombos();
    void FillAvailableTests();
    void LoadFailureCodes();
    void LoadCalibrationSettings();
    void HideParmInfoColumns();
    void bindPlanEditors();
    void bindConfigurationPages();
    // The test-application frame refused a channel or SID value: the
    // parameter grids read their rows again, dropping a pending edit.
    void TestInterface1_OutOfRange();
    void CloseTestSet();

    // Tab switching and the Configuration tab's commands.
    void connectConfigurationTab();
    void setTabActions();
    void runPageActions(const QList<std::function<void()>> &actions);
    void enterConfigurationTab();

    // Every text, tool tip, list and font from the catalogue (the caption loader).
    void ApplyCatalogueTexts();

    QString text(int id) const;

    Dialogs &m_dialogs;
    QString m_programDir;
    SettingsStore::Files m_settingsFiles;
    frmMDIVesk &m_frame;
    Ui::frmVeskExec m_ui;

    RunTestPlanTab *m_runTab = nullptr;
    ReportTab *m_reportTab = nullptr;
    DefineTestPlansTab *m_defineTab = nullptr;
    TestLimitsParmsTab *m_limitsTab = nullptr;
    GlobalParametersTab *m_globalsTab = nullptr;
    ConfigurationTab *m_configTab = nullptr;
    PathLossPage *m_pathLossPage = nullptr;
    FailureCodesPage *m_failureCodesPage = nullptr;
    MergePage *m_mergePage = nullptr;
    TestInterface *m_testInterface = nullptr;
    OmbusSerial *m_ombusSerial = nullptr;
    ZR730XK *m_ombusDirect = nullptr;
    Plinket *m_plinket = nullptr;

    RunState m_publics;
    std::unique_ptr<RunConnector> m_run;
    std::unique_ptr<ReportConnector> m_reports; // uses the run's preview window, so goes first
    std::unique_ptr<Lexdeck> m_catalogue;
    QString m_catalogueProgId;
    std::function<QString(int, const QString &)> m_catalogueFilter;
    std::unique_ptr<SettingsStore> m_settings;
    // What was loaded, so values the form does not show are written back unchanged.
    MainFormSettings m_loadedSettings;
    TestSetState m_calibration;
    // Whether m_calibration holds the stored values (start-up may end before
    // it reads them, and its defaults must never replace them at exit).
    bool m_calibrationLoaded = false;
    QStringList m_stepLog;
    std::unique_ptr<CaptionLoader> m_captions;
    std::unique_ptr<SettingsControls> m_settingsControls;
    bool m_runActive = false;
    bool m_shuttingDown = false;
    bool m_shutDownProblemShown = false;
    ExtendedFeaturesBinder *m_features = nullptr;
    ConfigurationCommands *m_configCommands = nullptr;
    std::unique_ptr<TabSwitcher> m_tabSwitcher;
    std::array<QList<std::function<void()>>, 6> m_pageEnter;
    std::array<QList<std::function<void()>>, 6> m_pageLeave;
};

} // namespace vesk
