#pragma once

#include "Orvel/testprogram/run/RunWindow.h"
#include "Orvel/testprogram/run/TabsOnOff.h"
#include "common/FixedText.h"

#include <QList>
#include <QObject>
#include <memory>

class QLineEdit;
namespace Ui {
class ConfigurationTab;
}

namespace vesk {

class CustomerInfoBinder;
class GenericFailStep;
class HelpMenuBinder;
class MediaPanel;
class MediaPanelControls;
class TestSetControl;
class Dialogs;
class GetPathLoss;
class OmbusControl;
class ResultsInfoEditor;
class PictureBox;
class PrintInfo;
class QtResultsView;
class QtSoftKeysView;
class QtTabView;
class QtTitlePanel;
class ResultsStore;
class RichTextBox;
class RunDriver;
class ShowMovie;
class ShowPicture;
class VeskUtils;
class VideoPlayer;
class frmInfo;
class frmMDIVesk;
class frmVeskExec;
class frmViewResults;
struct RunState;

// Binds the run to the main window: the run's display objects to the Run
// tab's controls, the status panels and the tab control; the run engine to
// the Start and Stop buttons and the plan list. It is also the window as the
// run sees it (customer fields, run options, the running layout, menus,
// progress bar, banner). The main form owns one, made at start-up.
class RunConnector : public QObject, public RunWindow {
    Q_OBJECT
public:
    RunConnector(frmVeskExec &form, frmMDIVesk &frame, RunState &state, Dialogs &dialogs);
    ~RunConnector() override;

    RunDriver &driver() { return *m_driver; }
    OmbusControl &link() { return *m_link; }
    frmViewResults &banner() { return *m_banner; }
    frmInfo &infoWindow() { return *m_infoWindow; }
    HelpMenuBinder &helpMenu() { return *m_helpMenu; }

    // Each customer field takes at most what its Summary column of the
    // results database holds (once that database is open).
    void limitCustomerFields();

    // Shut-down: the instruction text emptied and the tab lock's saved list
    // dropped; the run's objects are taken off the state so nothing reaches
    // them while the forms unload.
    void release();

    // ---- RunWindow ----
    QString phoneType() const override;
    QString customerInfo(int index) const override;
    QString customerState() const override;
    QString phoneNumber() const override;
    QString altPhoneNumber() const override;
    bool doNotShowMeasuredValue() const override;
    bool doNotShowLimits() const override;
    bool showPassFailScreen() const override;
    bool keepAbortedRuns() const override;
    bool printSummary() const override;
    bool printResults() const override;
    void SaveSettings() override;
    void ClearStatusBar() override;
    void setRunLayout(bool running) override;
    void setRunMenusEnabled(bool enabled) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void setProgressVisible(bool visible) override;
    void showBanner(bool passed) override;
    void CopyCustToQuery() override;

private:
    void bindDisplayObjects();
    void connectCommands();
    // The Run tab's customer fields and result popup, the media panel, the
    // Help menu, the generic failure step's form, and the Configuration tab's
    // editing of the information those result popups show.
    void bindRunTab();
    void cmdStartTest_Click();
    // The media panel locks (false) and frees the tabs and the run menus.
    void lockForMediaPanel(bool enable);

    frmVeskExec &m_form;
    frmMDIVesk &m_frame;
    RunState &m_state;
    Dialogs &m_dialogs;
    // The run options and customer fields, read for every result and run.
    Ui::ConfigurationTab &m_options;
    QList<QLineEdit *> m_customerFields; // txtCustInfo_1 .. txtCustInfo_10

    std::unique_ptr<QtResultsView> m_resultsView;
    std::unique_ptr<QtSoftKeysView> m_keysView;
    std::unique_ptr<QtTitlePanel> m_panels[3];
    std::unique_ptr<QtTabView> m_tabView;
    std::unique_ptr<RichTextBox> m_messageBox;
    std::unique_ptr<RichTextBox> m_mediaTextBox;
    frmInfo *m_infoWindow = nullptr; // a top-level window, deleted with the connector
    std::unique_ptr<PrintInfo> m_runInfo;
    std::unique_ptr<PrintInfo> m_mediaInfo;
    std::unique_ptr<PictureBox> m_pictureBox;
    std::unique_ptr<VideoPlayer> m_videoPlayer;
    std::unique_ptr<ShowPicture> m_picture;
    std::unique_ptr<ShowMovie> m_movie;
    std::unique_ptr<GetPathLoss> m_pathLoss;
    frmViewResults *m_banner = nullptr; // a child window of the frame's document area

    std::unique_ptr<VeskUtils> m_utils;
    std::unique_ptr<OmbusControl> m_link;
    std::unique_ptr<TestSetControl> m_testSet;
    std::unique_ptr<ResultsStore> m_store;
    std::unique_ptr<RunDriver> m_driver;

    std::unique_ptr<CustomerInfoBinder> m_customerInfo;
    VbBool m_mediaPictureShown = VbFalse;
    // The media panel's own lock of the tabs, apart from the run's.
    TabsOnOff m_mediaTabs;
    std::unique_ptr<MediaPanelControls> m_mediaControls;
    std::unique_ptr<MediaPanel> m_mediaPanel;
    std::unique_ptr<HelpMenuBinder> m_helpMenu;
    std::unique_ptr<GenericFailStep> m_genericFailStep;
    std::unique_ptr<ResultsInfoEditor> m_resultsInfoEditor;
};

} // namespace vesk
