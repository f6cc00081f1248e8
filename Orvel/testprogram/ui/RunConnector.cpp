#include "RunConnector.h"

#include "ConfigurationTab.h"
#include "CustomerInfoBinder.h"
#include "GenericFailStep.h"
#include "HelpMenuBinder.h"
#include "MediaPanel.h"
#include "MediaPanelControls.h"
#include "QueryFieldsBinder.h"
#include "ReportConnector.h"
#include "ResultsInfoEditor.h"
#include "RunTestPlanTab.h"
#include "frmAbout.h"
#include "frmMDIVesk.h"
#include "frmVeskExec.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/run/GetPathLoss.h"
#include "Orvel/testprogram/run/OmbusControl.h"
#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/RunDriver.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/ShowMovie.h"
#include "Orvel/testprogram/run/ShowPicture.h"
#include "Orvel/testprogram/run/TestSetControl.h"
#include "Orvel/testprogram/run/VeskUtils.h"
#include "Orvel/testprogram/run/widgets/PictureBox.h"
#include "Orvel/testprogram/run/widgets/QtResultsView.h"
#include "Orvel/testprogram/run/widgets/QtSoftKeysView.h"
#include "Orvel/testprogram/run/widgets/QtTabView.h"
#include "Orvel/testprogram/run/widgets/QtTitlePanel.h"
#include "Orvel/testprogram/run/widgets/RichTextBox.h"
#include "Orvel/testprogram/run/widgets/VideoPlayer.h"
#include "Orvel/testprogram/run/widgets/frmInfo.h"
#include "Orvel/testprogram/run/widgets/frmViewResults.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QProgressBar>

namespace vesk {

RunConnector::RunConnector(frmVeskExec &form, frmMDIVesk &frame, RunState &state, Dialogs &dialogs)
    : m_form(form), m_frame(frame), m_state(state), m_dialogs(dialogs), m_options(form.configTab().controls())
{
    const auto &run = m_form.runTab().controls();
    m_customerFields = {run.txtCustInfo_1, run.txtCustInfo_2, run.txtCustInfo_3, run.txtCustInfo_4,
                        run.txtCustInfo_5, run.txtCustInfo_6, run.txtCustInfo_7, run.txtCustInfo_8,
                        run.txtCustInfo_9, run.txtCustInfo_10};
    bindDisplayObjects();

    m_utils = std::make_unique<VeskUtils>(m_state, m_dialogs, *this);
    m_link = std::make_unique<OmbusControl>(m_state, *m_utils, m_dialogs);
    m_link->connectLink(m_form.ombusSerial());
    m_link->connectLink(m_form.ombusDirect());
    m_link->connectLink(m_form.plinket());
    m_testSet = std::make_unique<TestSetControl>(m_state, m_form.calibration(), *m_utils, *m_link, m_dialogs,
                                                 [this] { m_form.SaveCalibrationSettings(); });
    m_store = std::make_unique<ResultsStore>(m_state, m_form.catalogue(), m_dialogs);
    m_driver =
        std::make_unique<RunDriver>(m_state, *this, m_dialogs, *m_utils, *m_link, *m_testSet, *m_store);
    connectCommands();
    bindRunTab();
    // Idle until Start: Stop hidden, the soft keys down.
    setRunLayout(false);
    m_state.RunSoftKeys.KeysOff();
}

RunConnector::~RunConnector() { release(); }

void RunConnector::bindRunTab()
{
    auto &run = m_form.runTab().controls();
    m_customerInfo = std::make_unique<CustomerInfoBinder>(
        CustomerInfoBinder::Parts{run, m_state.Catalogue, m_state.StatusTitle, m_state.ResultsInfoDb,
                                  *m_infoWindow, m_options.chkConfViewFeature_0});

    m_mediaControls = std::make_unique<MediaPanelControls>(
        &m_form.runTab(), [this](bool shown) { m_state.RunResults.setVisible(shown); },
        [this](bool enable) { lockForMediaPanel(enable); });
    m_mediaControls->setRunInProgress([this] { return m_driver->isRunning(); });
    m_mediaPanel = std::make_unique<MediaPanel>(
        *m_mediaControls, MediaDisplays{*m_picture, *m_movie, *m_mediaInfo, *m_runInfo, m_mediaPictureShown},
        m_dialogs, m_state.Catalogue, m_form.programDir());
    m_mediaControls->connectTo(*m_mediaPanel);
    m_mediaControls->connectFilmEnd(m_videoPlayer.get(), *m_mediaPanel);

    m_helpMenu = std::make_unique<HelpMenuBinder>(
        HelpMenuBinder::Parts{m_frame.findChild<QAction *>(QStringLiteral("mnuHelpAbout")),
                              m_frame.findChild<QAction *>(QStringLiteral("mnuVeskHelp")), &m_frame,
                              m_dialogs, m_state.Catalogue, m_form.programDir(), [this] {
                                  const SettingsStore *settings = m_form.settings();
                                  return settings ? frmAbout::SysInfoPath(*settings) : QString();
                              }});

    m_genericFailStep = std::make_unique<GenericFailStep>(m_state, m_dialogs, &m_frame);
    m_driver->setGenericFailureStep([this] { m_genericFailStep->run(); });

    auto &conf = m_form.configTab().controls();
    m_resultsInfoEditor = std::make_unique<ResultsInfoEditor>(m_state.ResultsInfoDb, m_dialogs,
                                                              conf.dblstResults, conf.lstResultsInfo);
    // The titles are read afresh each time the Configuration tab is entered.
    connect(&m_form.tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        if (m_form.tabs().widget(index) == &m_form.configTab())
            m_resultsInfoEditor->Refresh();
    });
}

// The display objects in the order start-up binds them: soft keys, the media
// panel's text, the results list, the run's instruction text, picture and
// film, the three status panels and the tab lock.
void RunConnector::bindDisplayObjects()
{
    auto &run = m_form.runTab().controls();
    const CatalogueText catalogue = m_state.Catalogue;

    m_keysView = std::make_unique<QtSoftKeysView>(
        run.fraSoftkeys, QList<QPushButton *>{run.cmdSoftkeys_1, run.cmdSoftkeys_2, run.cmdSoftkeys_3,
                                              run.cmdSoftkeys_4, run.cmdSoftkeys_5, run.cmdSoftkeys_6});
    m_state.RunSoftKeys.Initialize(m_keysView.get());

    m_infoWindow =
        new frmInfo(catalogue, InfoRunState{m_state.InfoShown, m_state.InfoTop, m_state.InfoLeft}, &m_frame);
    m_mediaTextBox = std::make_unique<RichTextBox>(run.txtTestTextMessages);
    m_mediaInfo = std::make_unique<PrintInfo>(catalogue);
    m_mediaInfo->setTextBox(m_mediaTextBox.get());
    m_mediaInfo->setTextForm(m_infoWindow);
    m_state.MediaInfo = m_mediaInfo.get();

    QStringList headings;
    for (int id = 10721; id <= 10725; ++id)
        headings << catalogue(id);
    m_resultsView = std::make_unique<QtResultsView>(run.lvwResults, headings);
    m_state.RunResults.setDevice(m_resultsView.get());
    m_state.RunResults.setCatalogue(catalogue);
    m_state.RunResults.setFailIcon(ResultsList::DefaultFailIcon);
    m_state.RunResults.setPassIcon(ResultsList::DefaultPassIcon);
    m_state.RunResults.setChanIcon(ResultsList::DefaultChanIcon);
    m_state.RunResults.setMessageIcon(ResultsList::DefaultMessageIcon);
    m_state.RunResults.setAbortIcon(ResultsList::DefaultAbortIcon);
    m_state.RunResults.setHeaderIcon(ResultsList::DefaultHeaderIcon);

    m_messageBox = std::make_unique<RichTextBox>(run.txtMessage);
    m_runInfo = std::make_unique<PrintInfo>(catalogue);
    m_runInfo->setTextBox(m_messageBox.get());
    m_runInfo->setTextForm(m_infoWindow);
    m_state.RunInfo = m_runInfo.get();
    // The list is repainted once the information window goes, as a paint of
    // the main form would.
    connect(m_infoWindow, &frmInfo::unloaded, run.lvwResults, [list = run.lvwResults] { list->update(); });

    m_pictureBox = std::make_unique<PictureBox>(run.picConnections);
    m_picture = std::make_unique<ShowPicture>();
    m_picture->setPicBox(m_pictureBox.get());
    m_state.MediaPicture = m_picture.get();
    m_videoPlayer = std::make_unique<VideoPlayer>(run.mciVideo);
    m_movie = std::make_unique<ShowMovie>();
    m_movie->setMoviePlayer(m_videoPlayer.get());
    m_state.MediaMovie = m_movie.get();

    QLabel *const panels[3] = {m_frame.statusPanel(2), m_frame.statusPanel(3), m_frame.statusPanel(4)};
    TitleBox *const titles[3] = {&m_state.StatusTitle, &m_state.PassedTitle, &m_state.FailedTitle};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = std::make_unique<QtTitlePanel>(panels[i]);
        titles[i]->setPanel(m_panels[i].get());
    }

    m_tabView = std::make_unique<QtTabView>(&m_form.tabs());
    for (TabsOnOff *lock : {&m_state.RunTabs, &m_mediaTabs}) {
        lock->setTabControl(m_tabView.get());
        lock->setStartIndex(1);
        lock->setStopIndex(5);
    }

    m_pathLoss = std::make_unique<GetPathLoss>(catalogue);
    m_state.PathLoss = m_pathLoss.get();

    auto *area = qobject_cast<QMdiArea *>(m_frame.centralWidget());
    m_banner = new frmViewResults(area, catalogue,
                                  BannerRunState{m_state.BannerShown, m_state.ClosingDown, m_state.FrameTop,
                                                 m_state.FrameLeft, m_state.FrameWidth, m_state.FrameHeight,
                                                 m_state.FrameMaximized},
                                  &m_frame, &m_form, [this] { m_frame.disableMaxButtonUnlessChosen(); });
}

void RunConnector::lockForMediaPanel(bool enable)
{
    // Its own saved set: whatever the panel does never unlocks what a run locked.
    if (enable == !m_mediaTabs.locked())
        return;
    if (enable)
        m_mediaTabs.TabsOn();
    else
        m_mediaTabs.TabsOff();
    setRunMenusEnabled(enable);
}

void RunConnector::connectCommands()
{
    auto &run = m_form.runTab().controls();
    connect(run.cmdStartTest, &QPushButton::clicked, this, [this] { cmdStartTest_Click(); });
    connect(run.cmdAbortTest, &QPushButton::clicked, this, [this] { m_driver->cmdAbortTest_Click(); });
    connect(run.cmbRunTestPlans, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { m_driver->cmbRunTestPlans_Click(text); });
    // The run stores the phone model shown on the Run tab.
    connect(run.cmbCustInfo_2, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { m_state.CurrentPhoneModel = text; });
}

void RunConnector::cmdStartTest_Click()
{
    if (m_driver->isRunning())
        return;
    // The last run's verdict goes before the new run starts: restored or
    // minimised, it would stand over the new run's results and prompts.
    m_banner->closeBanner();
    m_form.setRunActive(true);
    // The cable loss of this run's phone model; the lookup reports a missing
    // model or path once into the results list and then gives 0 dB.
    m_pathLoss->Initialize(m_state.PathLossDb, m_state.CurrentPhoneModel,
                           [this](const QString &line) { m_state.RunResults.Add(line); });
    m_driver->cmdStartTest_Click();
    m_pathLoss->CloseItem();
    m_form.setRunActive(false);
}

void RunConnector::limitCustomerFields()
{
    constexpr int QLineEditDefaultMaxLength = 32767;
    const ResultsStore::CustomerWidths widths = ResultsStore::customerWidths(m_state.ResultsDb);
    for (int i = 0; i < m_customerFields.size(); ++i)
        // A text restored from the settings that is longer is cut here.
        m_customerFields[i]->setMaxLength(widths.fields.value(i).value_or(QLineEditDefaultMaxLength));
    // The state's entry takes what its column stores, so that no run is
    // refused for it. Its typed text is cut to 9 characters when the field
    // loses the focus, but Start by its access key does not take the focus.
    if (QLineEdit *state = m_form.runTab().controls().cmbCustInfo_1->lineEdit())
        state->setMaxLength(widths.state.value_or(QLineEditDefaultMaxLength));
}

void RunConnector::release()
{
    if (m_state.RunInfo)
        m_state.RunInfo->ClearTextBox();
    m_state.RunTabs.Terminate();
    m_mediaTabs.Terminate();
    m_state.RunInfo = nullptr;
    m_state.MediaInfo = nullptr;
    m_state.MediaPicture = nullptr;
    m_state.MediaMovie = nullptr;
    m_state.PathLoss = nullptr;
}

QString RunConnector::phoneType() const { return m_form.testFrame().TestApp(); }

QString RunConnector::customerInfo(int index) const
{
    if (index < 1 || index > m_customerFields.size())
        return QString();
    return m_customerFields[index - 1]->text();
}

QString RunConnector::customerState() const
{
    return m_form.runTab().controls().cmbCustInfo_1->currentText();
}

// The phone numbers as their fields show them, mask characters included.
QString RunConnector::phoneNumber() const { return m_form.runTab().controls().mebCustInfo_1->displayText(); }

QString RunConnector::altPhoneNumber() const
{
    return m_form.runTab().controls().mebCustInfo_2->displayText();
}

bool RunConnector::doNotShowMeasuredValue() const { return m_options.chkDoNotShowMeasuredValue->isChecked(); }
bool RunConnector::doNotShowLimits() const { return m_options.chkDoNotShowLimits->isChecked(); }
bool RunConnector::showPassFailScreen() const { return m_options.chkShowPassFailScr->isChecked(); }
bool RunConnector::keepAbortedRuns() const { return m_options.chkConfKeepAborted->isChecked(); }
bool RunConnector::printSummary() const { return m_options.chkConfPrintSummary->isChecked(); }
bool RunConnector::printResults() const { return m_options.chkConfPrintResults->isChecked(); }

void RunConnector::SaveSettings() { m_form.SaveSettings(); }

void RunConnector::ClearStatusBar() { m_form.ClearStatusBar(); }

void RunConnector::setRunLayout(bool running)
{
    auto &run = m_form.runTab().controls();
    // The start frame shrinks to the plan and Stop while a run is on: the
    // media button goes with View (and the panel itself stays shut while a
    // run is on).
    if (running) {
        run.picConnections->hide();
        run.fraUserInfo->hide();
        run.fraCustCntl->hide();
        run.lvwResults->show();
        run.cmdView->setText(m_state.Catalogue(10442));
        run.cmdStartTest->hide();
        run.cmdView->hide();
        run.cmdViewMedia->hide();
        run.cmdAbortTest->show();
    } else {
        run.cmdAbortTest->hide();
        run.cmdStartTest->show();
        run.cmdView->show();
        run.cmdViewMedia->show();
    }
}

void RunConnector::setRunMenusEnabled(bool enabled)
{
    for (const char *name : {"mnuView", "mnuHelp"}) {
        if (auto *menu = m_frame.findChild<QMenu *>(QLatin1String(name)))
            menu->menuAction()->setEnabled(enabled);
    }
    for (const char *name :
         {"mnuFilePrintSummary", "mnuFilePrintResults", "mnuFileSummaryToFile", "mnuFileResultsToFile"}) {
        if (auto *action = m_frame.findChild<QAction *>(QLatin1String(name)))
            action->setEnabled(enabled);
    }
}

void RunConnector::setProgressMaximum(int maximum) { m_frame.progressBar()->setMaximum(maximum); }
void RunConnector::setProgressValue(int value) { m_frame.progressBar()->setValue(value); }
void RunConnector::setProgressVisible(bool visible) { m_frame.progressBar()->setVisible(visible); }

void RunConnector::showBanner(bool passed) { m_banner->showBanner(passed); }

// The customer's names and phone number become the report's query, so the
// run just stored is the one the Report tab finds.
void RunConnector::CopyCustToQuery()
{
    auto &run = m_form.runTab().controls();
    if (ReportConnector *reports = m_form.reports())
        reports->fields().CopyCustToQuery(run.txtCustInfo_1->text(), run.txtCustInfo_2->text(),
                                          run.mebCustInfo_1->displayText());
}

} // namespace vesk
