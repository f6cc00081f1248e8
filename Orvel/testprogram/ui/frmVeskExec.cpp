#include "frmVeskExec.h"

#include "CaptionLoader.h"
#include "ConfigurationCommands.h"
#include "ConfigurationTab.h"
#include "DefineTestPlansTab.h"
#include "ExtendedFeaturesBinder.h"
#include "FailureCodesPage.h"
#include "FormText.h"
#include "GlobalParametersTab.h"
#include "LinkSettings.h"
#include "MergePage.h"
#include "PathLossPage.h"
#include "ReportConnector.h"
#include "ReportTab.h"
#include "RunConnector.h"
#include "RunTestPlanTab.h"
#include "SettingsControls.h"
#include "StartupRules.h"
#include "TabSwitcher.h"
#include "TestLimitsParmsTab.h"
#include "frmMDIVesk.h"

#include "ExecGeneral/LinkCommon/widgets/LinkDebugWindow.h"
#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/OmbusActiveX/visa/VisaLibrary.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/DatabaseErrorBox.h"
#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "Orvel/testprogram/data/FailureCodes.h"
#include "Orvel/testprogram/data/PasswordStore.h"
#include "Orvel/testprogram/data/PhoneModelList.h"
#include "Orvel/testprogram/data/PhoneText.h"
#include "Orvel/testprogram/data/PlanParmsModel.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/run/OmbusControl.h"
#include "Orvel/testprogram/run/RunDriver.h"
#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/FixedText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

#include <future>
#include <utility>

namespace vesk {

frmVeskExec::frmVeskExec(Dialogs &dialogs, QString programDir, SettingsStore::Files settingsFiles,
                         frmMDIVesk &frame, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_programDir(std::move(programDir)),
      m_settingsFiles(std::move(settingsFiles)), m_frame(frame),
      m_catalogueProgId(QString::fromLatin1(LexdeckProgId))
{
    // Listing the serial ports asks the device manager about every terminal
    // device of the machine; it runs beside the building of the tabs.
    std::future<QList<QSerialPortInfo>> serialPorts =
        std::async(std::launch::async, [] { return QSerialPortInfo::availablePorts(); });
    m_ui.setupUi(this);
    m_runTab = m_ui.pageRunTestPlan;
    m_reportTab = m_ui.pageReport;
    m_defineTab = m_ui.pageDefineTestPlans;
    m_limitsTab = m_ui.pageTestLimitsParms;
    m_globalsTab = m_ui.pageGlobalParameters;
    m_configTab = m_ui.pageConfiguration;

    m_testInterface = new TestInterface(dialogs, this);
    m_testInterface->setObjectName(QStringLiteral("TestInterface1"));
    m_globalsTab->placeTestInterface(m_testInterface);

    // The three link controls have no window of their own; the form owns
    // them. Their debug output ("Debug Mode" on the Configuration tab) goes
    // to one debug window per link class, which this program allows.
    LinkDebugWindow::installFactory();
    m_ombusSerial = new OmbusSerial(this);
    m_ombusSerial->setObjectName(QStringLiteral("OmbusSerial"));
    m_ombusDirect = new ZR730XK(this);
    m_ombusDirect->setObjectName(QStringLiteral("OmbusDirect"));
    m_plinket = new Plinket(this);
    m_plinket->setObjectName(QStringLiteral("Plinket"));
    m_captions = std::make_unique<CaptionLoader>(CaptionLoader::Parts{
        m_publics, this, &m_frame, m_ui.tabExecTabs, m_runTab, m_reportTab, m_configTab, m_testInterface});
    m_settingsControls = std::make_unique<SettingsControls>(SettingsControls::Parts{
        m_publics, &m_frame, m_runTab, m_reportTab, m_configTab, m_testInterface, *m_captions});

    connect(m_configTab->controls().chkEnableMaxButton, &QCheckBox::toggled, this,
            [this](bool checked) { m_frame.EnableMaxButton(checked); });

    // The serial ports this machine has, listed before the settings choose one.
    m_configTab->setSerialPorts(
        LinkSettings::serialPortEntries(serialPorts.get(), m_configTab->controls().cmbConfSerPort->count()));
    connectConfigurationTab();
    m_features =
        new ExtendedFeaturesBinder({m_publics, m_dialogs, this, m_ui.tabExecTabs, m_runTab, m_reportTab,
                                    m_limitsTab, m_globalsTab, m_configTab, m_testInterface,
                                    // The frame's menu actions exist before the form.
                                    m_frame.findChild<QAction *>(QStringLiteral("mnuViewExtFeatures")),
                                    m_frame.findChild<QAction *>(QStringLiteral("mnuViewHideExt")),
                                    [this] { return m_settingsControls->featureBoxes(); },
                                    [this] { return m_settings.get(); }, [this] { SaveSettings(); }},
                                   this);
    m_tabSwitcher = std::make_unique<TabSwitcher>(
        [this] { return m_ui.tabExecTabs->currentIndex(); },
        [this](const QString &description) {
            DatabaseErrorBox::show(m_dialogs, m_publics.Catalogue, description, QStringLiteral("VeSK"));
        },
        m_ui.tabExecTabs->currentIndex());
    setTabActions();
    connect(m_ui.tabExecTabs, &QTabWidget::currentChanged, this, &frmVeskExec::tabExecTabs_Click);
    bindPlanEditors();
    bindConfigurationPages();
    connect(m_testInterface, &TestInterface::OutOfRange, this, &frmVeskExec::TestInterface1_OutOfRange);
}

void frmVeskExec::TestInterface1_OutOfRange()
{
    // The two parameter grids stand for the one parameter data control.
    m_limitsTab->parmsModel().refresh();
    m_globalsTab->globalsModel().refresh();
}

void frmVeskExec::bindPlanEditors()
{
    DefineTestPlansTab::PlanControls others;
    others.cmbRunTestPlans = m_runTab->controls().cmbRunTestPlans;
    others.cmdStartTest = m_runTab->controls().cmdStartTest;
    others.cmbSpecTestPlans = m_limitsTab->controls().cmbSpecTestPlans;
    others.lstSpecTestSteps = m_limitsTab->controls().lstSpecTestSteps;
    others.grdSpecs = m_limitsTab->controls().grdSpecs;
    others.grdParms = m_limitsTab->controls().grdParms;
    others.cmbGblTestPlans = m_globalsTab->controls().cmbGblTestPlans;
    others.grdGlobals = m_globalsTab->controls().grdGlobals;
    m_defineTab->bind(m_publics, m_dialogs, others);
    m_limitsTab->bind(m_publics, m_dialogs, *m_defineTab);
    m_globalsTab->bind(m_publics, m_dialogs);
    // The three editor tabs open their stores when entered and close them when left.
    addTabActions(
        2, [this] { m_defineTab->enterTab(); }, [this] { m_defineTab->leaveTab(); });
    addTabActions(
        3, [this] { m_limitsTab->enterTab(); }, [this] { m_limitsTab->leaveTab(); });
    addTabActions(
        4, [this] { m_globalsTab->enterTab(); }, [this] { m_globalsTab->leaveTab(); });
}

frmVeskExec::~frmVeskExec()
{
    // Taking the pages down must not run tab actions on a form half gone.
    disconnect(m_ui.tabExecTabs, nullptr, this, nullptr);
}

void frmVeskExec::step(const QString &name, const std::function<void()> &body)
{
    m_stepLog.append(name);
    try {
        body();
    } catch (const AppError &e) {
        throw AppError(e.number(), tr("Start-up failed at %1: %2").arg(name, e.description()), e.source());
    } catch (const std::exception &e) {
        throw AppError(0, tr("Start-up failed at %1: %2").arg(name, QString::fromLocal8Bit(e.what())));
    }
}

bool frmVeskExec::Form_Load()
{
    // Demonstration mode until the station's settings say otherwise (read with the settings).
    step(QStringLiteral("DemoMode"), [this] { m_publics.DemoMode = VbTrue; });
    step(QStringLiteral("TestFrame"), [this] { m_publics.TestFrame = m_testInterface; });
    step(QStringLiteral("Catalogue"), [this] { CreateCatalogue(); });
    step(QStringLiteral("PhoneMasks"), [this] { SetPhoneMasks(); });
    step(QStringLiteral("LoadSettings"), [this] { LoadSettings(); });
    step(QStringLiteral("BindDisplayObjects"), [this] { BindDisplayObjects(); });
    if (!OpenDatabases())
        return false;
    step(QStringLiteral("CustomerFieldLimits"), [this] { m_run->limitCustomerFields(); });
    step(QStringLiteral("MessageBackColour"), [this] {
        QTextEdit *message = m_runTab->controls().txtMessage;
        QPalette palette = message->palette();
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        message->setPalette(palette);
    });
    step(QStringLiteral("FitGrids"), [this] { FitGrids(); });
    step(QStringLiteral("RunFlags"), [this] {
        m_publics.ClosingDown = VbFalse;
        m_publics.BannerShown = VbFalse;
    });
    step(QStringLiteral("FeatureState"), [this] { ApplyFeatureState(); });
    step(QStringLiteral("LoadMaxRecords"), [this] { LoadMaxRecords(); });
    step(QStringLiteral("FillPhoneModels"), [this] { FillPhoneModels(); });
    step(QStringLiteral("SetAppTitle"), [this] { SetAppTitle(); });
    step(QStringLiteral("FillTestPlanCombos"), [this] { FillTestPlanCombos(); });
    step(QStringLiteral("FillAvailableTests"), [this] { FillAvailableTests(); });
    step(QStringLiteral("LoadFailureCodes"), [this] { LoadFailureCodes(); });
    step(QStringLiteral("ShowLinkFields"), [this] { ShowLinkFields(); });
    step(QStringLiteral("ApplyLinkSettings"), [this] { ApplyLinkSettings(); });
    step(QStringLiteral("LoadCalibrationSettings"), [this] {
        m_publics.PortOpen = VbFalse;
        LoadCalibrationSettings();
    });
    step(QStringLiteral("chkConfSingleStep_Click"), [this] { chkConfSingleStep_Click(); });
    step(QStringLiteral("chkConfStopOnFail_Click"), [this] { chkConfStopOnFail_Click(); });
    step(QStringLiteral("ShowViewMedia"), [this] { m_runTab->controls().cmdViewMedia->setVisible(true); });
    step(QStringLiteral("HideParmInfoColumns"), [this] { HideParmInfoColumns(); });
    step(QStringLiteral("ApplyCatalogueTexts"), [this] { ApplyCatalogueTexts(); });
    // With its captions in place the form knows what it needs.
    m_frame.fitToTabs();
    return true;
}

void frmVeskExec::CreateCatalogue()
{
    m_catalogue = createCatalogue(m_catalogueProgId);
    const Lexdeck *catalogue = m_catalogue.get();
    if (m_catalogueFilter) {
        m_publics.Catalogue = [catalogue, filter = m_catalogueFilter](int id) {
            return filter(id, catalogue->LxdLoadString(id));
        };
    } else {
        m_publics.Catalogue = [catalogue](int id) { return catalogue->LxdLoadString(id); };
    }
}

void frmVeskExec::SetPhoneMasks()
{
    const QString mask =
        FormText::InputMaskOf(PhoneText::Mask(m_testInterface->TestApp(), m_publics.Catalogue));
    const auto &run = m_runTab->controls();
    for (QLineEdit *field : {run.mebCustInfo_1, run.mebCustInfo_2, m_reportTab->controls().mebQueryInfo_1})
        field->setInputMask(mask);
}

void frmVeskExec::LoadSettings()
{
    m_settings = std::make_unique<SettingsStore>(m_settingsFiles);
    if (!m_settings->openProblem().isEmpty())
        warnAboutSettings(m_settings->openProblem());
    // An older settings file may keep the password in the clear: hashed and
    // removed before anything else reads the file.
    try {
        PasswordStore::MigrateLegacyPassword(*m_settings);
    } catch (const AppError &e) {
        // The hash already holds for this run; the station still starts, and
        // the administrator learns that the file keeps the clear text.
        warnAboutSettings(
            tr("The password in the settings could not be replaced by its hash.\n\n%1").arg(e.description()));
    }
    const QString testApp = m_testInterface->TestApp();
    const MainFormSettings::Context context{PhoneText::EmptyText(testApp, m_publics.Catalogue),
                                            PhoneText::Mask(testApp, m_publics.Catalogue),
                                            m_testInterface->RegistryDefaults()};
    m_loadedSettings = MainFormSettings::load(*m_settings, context);
    m_settingsControls->apply(m_loadedSettings);
    // A saved serial port whose device moved or went is not taken silently.
    if (!m_settingsControls->serialPortNotice().isEmpty())
        warnAboutSettings(m_settingsControls->serialPortNotice());
}

void frmVeskExec::SaveSettings()
{
    // Without a loaded store (start-up ended before the settings) there is
    // nothing the controls could hold that is worth writing.
    if (!m_settings)
        return;
    m_publics.CurrentTestPlan = m_publics.CurrentTestPlan.trimmed();
    if (!m_settingsControls->read(m_loadedSettings).save(*m_settings))
        reportSettingsProblem();
}

void frmVeskExec::reportSettingsProblem()
{
    // At exit the calibration values and the settings go to the same folder:
    // one failure, one message.
    if (m_shuttingDown && std::exchange(m_shutDownProblemShown, true))
        return;
    warnAboutSettings(tr("The settings could not be saved.\n\n%1").arg(m_settings->lastProblem()));
}

void frmVeskExec::warnAboutSettings(const QString &text)
{
    m_dialogs.messageBox(text, QStringLiteral("VeSK"), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, 1);
}

// The run's display objects (soft keys, texts, results list, pictures, film,
// status titles, tab lock) bind to this form's controls here once they exist.
void frmVeskExec::BindDisplayObjects()
{
    m_run = std::make_unique<RunConnector>(*this, m_frame, m_publics, m_dialogs);
    m_reports = std::make_unique<ReportConnector>(*this, m_frame, m_run->banner(), m_publics, m_dialogs);
    m_run->driver().setReports(m_reports.get());
}

bool frmVeskExec::OpenDatabases()
{
    DatabaseOpener opener(m_publics, m_dialogs, m_testInterface->FileName(), m_programDir);
    opener.setMainWindowVisibility([this](bool visible) { m_frame.setVisible(visible); });
    using Open = DatabaseOpener::Outcome (DatabaseOpener::*)();
    const std::pair<const char *, Open> openers[] = {
        {"OpenTestDataDb", &DatabaseOpener::OpenTestDataDb},
        {"OpenResultsDb", &DatabaseOpener::OpenResultsDb},
        {"OpenPathLossDB", &DatabaseOpener::OpenPathLossDB},
        {"OpenResultsInfoDb", &DatabaseOpener::OpenResultsInfoDb},
        {"OpenFailureCodesDb", &DatabaseOpener::OpenFailureCodesDb}};
    for (const auto &[name, open] : openers) {
        bool found = true;
        step(QString::fromLatin1(name), [&] { found = (opener.*open)() == DatabaseOpener::Outcome::Found; });
        if (!found)
            return false;
    }
    return true;
}

void frmVeskExec::FitGrids()
{
    for (const auto &grid : StartupRules::grids()) {
        auto *view = m_captions->controlAs<QTableView>(grid.grid);
        // The grid models colour these columns as entry fields.
        view->setProperty("entryColumns", QVariant::fromValue(grid.columns));
        const int rowHeight = view->verticalHeader()->defaultSectionSize();
        view->setMinimumHeight(
            StartupRules::wholeRowsHeight(view->minimumHeight(), rowHeight, grid.addFifthOfRow));
    }
}

// With a stored password the hidden features stay hidden from the start.
void frmVeskExec::ApplyFeatureState()
{
    if (!m_publics.StoredPassword.isEmpty())
        mnuViewHideExt_Click();
    else
        ShowAllFeatures();
}

void frmVeskExec::LoadMaxRecords()
{
    ResultsStore store(m_publics, *m_catalogue, m_dialogs);
    m_configTab->controls().txtConfSaveMax->setText(store.LoadMaxRecords());
}

void frmVeskExec::FillPhoneModels()
{
    const auto fill = PhoneModelList::FillPhoneModels(m_publics.PathLossDb, m_publics.CurrentPhoneModel);
    QComboBox *models = m_runTab->controls().cmbCustInfo_2;
    models->clear();
    models->addItems(fill.names);
    models->setCurrentIndex(models->findText(fill.current));
    models->setEnabled(fill.enabled);
}

void frmVeskExec::SetAppTitle()
{
    DatabaseOpener opener(m_publics, m_dialogs, m_testInterface->FileName(), m_programDir);
    m_frame.setWindowTitle(opener.SetAppTitle());
}

void frmVeskExec::FillTestPlanCombos() { m_defineTab->FillTestPlanCombos(); }
void frmVeskExec::FillAvailableTests() { m_defineTab->FillAvailableTests(); }

void frmVeskExec::LoadFailureCodes()
{
    FailureCodes codes(m_publics.FailureCodesDb, m_dialogs, m_publics.Catalogue);
    m_configTab->controls().txtFailureCodes->setPlainText(codes.LoadFailureCodes());
}

void frmVeskExec::LoadCalibrationSettings()
{
    static_cast<CalibrationSettings &>(m_calibration) =
        CalibrationSettings::LoadCalibrationSettings(*m_settings);
    m_calibrationLoaded = true;
}

void frmVeskExec::SaveCalibrationSettings()
{
    // Only values that were loaded, or measured since, are written.
    if (m_settings && m_calibrationLoaded && !m_calibration.SaveCalibrationSettings(*m_settings))
        reportSettingsProblem();
}
void frmVeskExec::ReleaseDisplayObjects()
{
    if (m_run)
        m_run->release();
}
void frmVeskExec::CloseTestSet()
{
    if (m_run)
        m_run->link().CloseTestSet();
}

// --- extended features ---

void frmVeskExec::mnuViewHideExt_Click() { m_features->mnuViewHideExt_Click(); }
void frmVeskExec::ShowAllFeatures() { m_features->ShowAllFeatures(); }
void frmVeskExec::mnuViewExtFeatures_Click() { m_features->mnuViewExtFeatures_Click(); }
void frmVeskExec::cmdConfChgPswd_Click() { m_features->cmdConfChgPswd_Click(); }

void frmVeskExec::setModalRunner(std::function<void(QDialog &)> runner)
{
    m_features->setModalRunner(std::move(runner));
}
void frmVeskExec::setPasswordClock(PasswordAttempts::Clock clock)
{
    m_features->setPasswordClock(std::move(clock));
}
const PasswordAttempts &frmVeskExec::passwordAttempts() const { return m_features->passwordAttempts(); }

// --- Configuration tab ---

void frmVeskExec::connectConfigurationTab()
{
    auto &conf = m_configTab->controls();
    for (QRadioButton *option : {conf.optContOmbus, conf.optContSerial, conf.optContPlinket})
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                ShowLinkFields();
        });
    connect(conf.chkConfSingleStep, &QCheckBox::stateChanged, this, &frmVeskExec::chkConfSingleStep_Click);
    connect(conf.chkConfStopOnFail, &QCheckBox::stateChanged, this, &frmVeskExec::chkConfStopOnFail_Click);
    // The frame's menu actions exist before the form.
    m_configCommands = new ConfigurationCommands(
        {m_publics, m_dialogs, m_configTab, m_frame.findChild<QAction *>(QStringLiteral("mnuSaveResultsDB")),
         [this] { return static_cast<const Lexdeck *>(m_catalogue.get()); }},
        this);
}

void frmVeskExec::ShowConfigGroup() { m_configTab->ShowConfigGroup(); }

void frmVeskExec::ShowLinkFields()
{
    auto &conf = m_configTab->controls();
    const LinkSettings::Fields fields = LinkSettings::ShowLinkFields(
        m_configTab->chosenLink(), m_testInterface->OmbusInst(), m_testInterface->InstType());
    if (fields.selectPlinket) {
        // Its handler runs this again with the direct line chosen.
        conf.optContPlinket->setChecked(true);
        if (conf.optContPlinket->isChecked())
            return;
    }
    switch (fields.active) {
    case LinkSettings::Link::OmbusDirect: m_publics.LinkControl = m_ombusDirect; break;
    case LinkSettings::Link::OmbusSerial: m_publics.LinkControl = m_ombusSerial; break;
    case LinkSettings::Link::Plinket: m_publics.LinkControl = m_plinket; break;
    }
    m_configTab->showLinkFields(fields, m_publics.Catalogue);
}

void frmVeskExec::ApplyLinkSettings()
{
    LinkSettings::ApplyLinkSettings(m_configTab->linkPanel(m_testInterface->InstType()), *m_ombusSerial,
                                    *m_plinket, *m_ombusDirect);
    // Where each GPIB resource of the bus link lives: the station's machine
    // settings say it (group "Visa"), read afresh whenever the links take
    // their settings.
    if (m_settings) {
        QSettings machine(m_settings->files().machine, QSettings::IniFormat);
        ZR730XK::defaultVisa().setAddressMap(GpibAddressMap::fromSettings(machine));
    }
}

// The tab keeps at most one of the two boxes ticked; the flags follow them.
void frmVeskExec::chkConfSingleStep_Click()
{
    m_publics.SingleStep = toVbBool(m_configTab->controls().chkConfSingleStep->checkState() != Qt::Unchecked);
}

void frmVeskExec::chkConfStopOnFail_Click()
{
    m_publics.StopOnFail = toVbBool(m_configTab->controls().chkConfStopOnFail->checkState() != Qt::Unchecked);
}

// --- tab switching ---

void frmVeskExec::tabExecTabs_Click() { m_tabSwitcher->tabExecTabs_Click(); }

const QStringList &frmVeskExec::tabActionLog() const { return m_tabSwitcher->actionLog(); }

void frmVeskExec::setTabActions()
{
    TabSwitcher::Actions actions;
    actions.always = [this] {
        m_limitsTab->controls().grdSpecs->setVisible(false);
        m_limitsTab->controls().grdParms->setVisible(false);
        m_globalsTab->controls().grdGlobals->setVisible(false);
        update();
        m_limitsTab->controls().lstSpecTestSteps->setVisible(false);
        m_defineTab->controls().lstDefTestSteps->setVisible(false);
    };
    actions.leave[0] = [this] {
        ClearStatusBar();
        m_runTab->controls().fraUserInfo->setEnabled(false);
    };
    actions.enter[0] = [this] {
        m_runTab->controls().fraUserInfo->setEnabled(true);
        if (!m_publics.CurrentTestPlan.trimmed().isEmpty())
            DefineTestPlansTab::showPlanIn(*m_runTab->controls().cmbRunTestPlans, m_publics.CurrentTestPlan,
                                           [] {});
    };
    actions.leave[1] = [this] { m_reportTab->controls().fraNormalSearch->setEnabled(false); };
    actions.enter[1] = [this] {
        auto &report = m_reportTab->controls();
        if (report.optReportType_1->isChecked())
            report.lstResultsTable->setEnabled(false);
        if (report.optReportType_2->isChecked())
            report.lstResultsTable->setEnabled(true);
        report.fraNormalSearch->setEnabled(true);
    };
    // Each tab's pages add their own actions (opening and closing their
    // stores) with addTabActions; they run where the tab's own ones leave room.
    for (int k = 0; k < TabSwitcher::TabCount; ++k) {
        const auto own = [](TabSwitcher::Action first, TabSwitcher::Action then) -> TabSwitcher::Action {
            return [first = std::move(first), then = std::move(then)] {
                if (first)
                    first();
                if (then)
                    then();
            };
        };
        actions.leave[size_t(k)] =
            own(actions.leave[size_t(k)], [this, k] { runPageActions(m_pageLeave[size_t(k)]); });
        actions.enter[size_t(k)] =
            own(actions.enter[size_t(k)], [this, k] { runPageActions(m_pageEnter[size_t(k)]); });
    }
    // The Configuration tab: the link controls take the panel before its
    // pages close their stores; its category list and link fields are set up
    // once its pages have opened theirs.
    actions.leave[5] = [this] {
        ApplyLinkSettings();
        runPageActions(m_pageLeave[5]);
    };
    actions.enter[5] = [this] {
        runPageActions(m_pageEnter[5]);
        enterConfigurationTab();
    };
    m_tabSwitcher->setActions(std::move(actions));
}

void frmVeskExec::addTabActions(int tab, std::function<void()> enter, std::function<void()> leave)
{
    if (tab < 0 || tab >= TabSwitcher::TabCount)
        return;
    if (enter)
        m_pageEnter[size_t(tab)].append(std::move(enter));
    if (leave)
        m_pageLeave[size_t(tab)].append(std::move(leave));
}

void frmVeskExec::runPageActions(const QList<std::function<void()>> &actions)
{
    // A failing action ends the tab's actions; the switch reports it.
    for (const auto &action : actions)
        action();
}

void frmVeskExec::enterConfigurationTab()
{
    auto &conf = m_configTab->controls();
    if (conf.lstConfigs->count() == 0) {
        conf.lstConfigs->setCurrentRow(-1);
        ShowConfigGroup();
    } else if (!conf.lstConfigs->currentItem()) {
        conf.lstConfigs->setCurrentRow(0);
    }
    const bool ombusInst = m_testInterface->OmbusInst();
    if (!ombusInst) {
        conf.optContSerial->setEnabled(false);
        conf.optContOmbus->setEnabled(false);
    }
    if (!ombusInst || conf.optContPlinket->isChecked()) {
        conf.lblConfInstAddr->setVisible(false);
        conf.cmbConfInstAddr->setVisible(false);
        conf.cmbConfSerPort->setVisible(true);
        conf.cmbConfOmbusPort->setVisible(false);
        conf.lblConfOmbusPort->setText(text(LinkSettings::SerialPortCaption));
    }
    if (conf.optContSerial->isChecked())
        conf.lblConfOmbusPort->setText(text(LinkSettings::SerialPortCaption));
    if (!m_testInterface->FrameName().isEmpty())
        m_captions->setCaption(QStringLiteral("chkConfViewFeature_7"), 10336);
}

void frmVeskExec::HideParmInfoColumns()
{
    // Parm Type, Parm Info and Code Parm Info are for the program, not the operator.
    for (QTableView *grid : {m_globalsTab->controls().grdGlobals, m_limitsTab->controls().grdParms}) {
        if (!grid->model() || grid->model()->columnCount() < 5)
            continue;
        for (int column = 2; column <= 4; ++column)
            grid->setColumnHidden(column, true);
    }
}

void frmVeskExec::Form_Unload()
{
    m_stepLog.append(QStringLiteral("SaveSettings"));
    SaveSettings();
    const std::tuple<const char *, Database *, VbBool *> databases[] = {
        {"CloseAppDb", &m_publics.AppDb, &m_publics.AppDbOpen},
        {"CloseResultsDb", &m_publics.ResultsDb, &m_publics.ResultsDbOpen},
        {"ClosePathLossDb", &m_publics.PathLossDb, &m_publics.PathLossDbOpen},
        {"CloseResultsInfoDb", &m_publics.ResultsInfoDb, &m_publics.ResultsInfoDbOpen}};
    for (const auto &[name, database, open] : databases) {
        if (!*open)
            continue;
        m_stepLog.append(QString::fromLatin1(name));
        database->close();
        *open = VbFalse;
    }
    if (!fromVbBool(m_publics.DemoMode)) {
        m_stepLog.append(QStringLiteral("CloseTestSet"));
        CloseTestSet();
    }
}

void frmVeskExec::ClearStatusBar()
{
    for (int i = 1; i <= m_frame.statusPanelCount(); ++i)
        m_frame.statusPanel(i)->clear();
}

void frmVeskExec::CloseMainFrame() { m_frame.close(); }

QString frmVeskExec::text(int id) const { return m_publics.Catalogue(id); }

void frmVeskExec::ApplyCatalogueTexts()
{
    m_captions->ApplyCatalogueTexts(m_settingsControls->savedFileFormat());
}

void frmVeskExec::bindConfigurationPages()
{
    const CatalogueText catalogue = [this](int id) { return text(id); };
    auto &conf = m_configTab->controls();
    m_pathLossPage = new PathLossPage(
        conf, m_publics, m_dialogs, catalogue, [this] { FillPhoneModels(); }, this);
    m_failureCodesPage = new FailureCodesPage(conf, m_publics, m_dialogs, catalogue, this);
    m_mergePage = new MergePage(
        conf, m_publics, m_dialogs, catalogue, [this] { FillTestPlanCombos(); },
        *m_defineTab->controls().cmbPlnTestPlans, this);
    // The path store and the grids' connections are open only while the tab
    // is shown; leaving it also removes repeated phone models.
    addTabActions(
        5, [this] { m_pathLossPage->enterTab(); }, [this] { m_pathLossPage->leaveTab(); });
}

} // namespace vesk
