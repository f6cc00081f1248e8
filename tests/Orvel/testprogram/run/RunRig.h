#pragma once

#include "DisplayFakes.h"
#include "Orvel/testprogram/run/DemoTestSet.h"
#include "Orvel/testprogram/run/OmbusControl.h"
#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/RunDriver.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/RunWindow.h"
#include "Orvel/testprogram/run/VeskUtils.h"
#include "Orvel/testprogram/run/widgets/QtResultsView.h"
#include "Orvel/testprogram/run/widgets/QtSoftKeysView.h"
#include "Orvel/testprogram/run/widgets/QtTabView.h"
#include "Orvel/testprogram/run/widgets/QtTitlePanel.h"
#include "Orvel/testprogram/run/widgets/ResultsTableView.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "common/ScriptedDialogs.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QQueue>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>

namespace vesk::test {

// The main window as the run sees it: options to set, and a record of what
// the run did to it.
class FakeRunWindow : public RunWindow {
public:
    bool hideMeasured = false;
    bool hideLimits = false;
    bool banner = true;
    bool keepAborted = false;
    bool summary = false;
    bool results = false;

    int settingsSaved = 0;
    int statusBarCleared = 0;
    int copiedToQuery = 0;
    int progressMaximum = -1;
    int progressValue = -1;
    bool progressVisible = false;
    bool running = false;
    bool menusEnabled = true;
    QList<bool> banners;

    QString phoneType() const override { return QStringLiteral("CDMA"); }
    QString customerInfo(int index) const override { return index == 1 ? QStringLiteral("Ada") : QString(); }
    QString customerState() const override { return QString(); }
    QString phoneNumber() const override { return QStringLiteral("(555) 123-4567"); }
    QString altPhoneNumber() const override { return QString(); }
    bool doNotShowMeasuredValue() const override { return hideMeasured; }
    bool doNotShowLimits() const override { return hideLimits; }
    bool showPassFailScreen() const override { return banner; }
    bool keepAbortedRuns() const override { return keepAborted; }
    bool printSummary() const override { return summary; }
    bool printResults() const override { return results; }
    void SaveSettings() override { ++settingsSaved; }
    void ClearStatusBar() override { ++statusBarCleared; }
    void setRunLayout(bool isRunning) override { running = isRunning; }
    void setRunMenusEnabled(bool enabled) override { menusEnabled = enabled; }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgressValue(int value) override { progressValue = value; }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void showBanner(bool passed) override { banners << passed; }
    void CopyCustToQuery() override { ++copiedToQuery; }
};

// A text box that keeps every text it was given.
class RecordingRichText : public FakeRichText {
public:
    QStringList history;
    void setText(const QString &value) override
    {
        FakeRichText::setText(value);
        if (!value.isEmpty())
            history << (value.startsWith(QLatin1String("\r\n")) ? value.mid(2) : value);
    }
};

// An instruction text object on fake controls.
struct PromptText {
    explicit PromptText(const CatalogueText &catalogue) : info(catalogue)
    {
        info.setTextBox(&box);
        info.setTextForm(&window);
    }
    RecordingRichText box;
    FakeInfoWindow window;
    PrintInfo info;
};

// The Run tab's controls offscreen, bound to the run state's display objects.
class RunTabWidgets {
public:
    explicit RunTabWidgets(RunState &state, const Lexdeck &catalogue)
    {
        auto *layout = new QVBoxLayout(&host);
        list = new ResultsTableView(&host);
        list->setObjectName(QStringLiteral("lvwResults"));
        layout->addWidget(list);
        frame = new QWidget(&host);
        frame->setObjectName(QStringLiteral("fraSoftkeys"));
        auto *keyLayout = new QVBoxLayout(frame);
        for (int i = 1; i <= 6; ++i) {
            auto *button = new QPushButton(QStringLiteral("Softkeys"), frame);
            button->setObjectName(QStringLiteral("cmdSoftkeys_%1").arg(i));
            button->hide();
            keyLayout->addWidget(button);
            buttons << button;
        }
        frame->hide();
        layout->addWidget(frame);
        for (QLabel *&panel : panels) {
            panel = new QLabel(&host);
            layout->addWidget(panel);
        }
        tabs = new QTabWidget(&host);
        tabs->setObjectName(QStringLiteral("tabExecTabs"));
        for (int i = 0; i < 6; ++i)
            tabs->addTab(new QWidget, QStringLiteral("Tab %1").arg(i));
        layout->addWidget(tabs);

        QStringList headings;
        for (int id = 10721; id <= 10725; ++id)
            headings << catalogue.LxdLoadString(id);
        resultsView = std::make_unique<QtResultsView>(list, headings);
        keysView = std::make_unique<QtSoftKeysView>(frame, buttons);
        tabView = std::make_unique<QtTabView>(tabs);
        for (int i = 0; i < 3; ++i)
            panelViews[i] = std::make_unique<QtTitlePanel>(panels[i]);

        state.RunResults.setDevice(resultsView.get());
        state.RunResults.setFailIcon(ResultsList::DefaultFailIcon);
        state.RunResults.setPassIcon(ResultsList::DefaultPassIcon);
        state.RunResults.setChanIcon(ResultsList::DefaultChanIcon);
        state.RunResults.setMessageIcon(ResultsList::DefaultMessageIcon);
        state.RunResults.setAbortIcon(ResultsList::DefaultAbortIcon);
        state.RunResults.setHeaderIcon(ResultsList::DefaultHeaderIcon);
        state.RunSoftKeys.Initialize(keysView.get());
        state.StatusTitle.setPanel(panelViews[0].get());
        state.PassedTitle.setPanel(panelViews[1].get());
        state.FailedTitle.setPanel(panelViews[2].get());
        state.RunTabs.setTabControl(tabView.get());
        state.RunTabs.setStartIndex(1);
        state.RunTabs.setStopIndex(5);
    }

    QString status() const { return panels[0]->text(); }
    QString passed() const { return panels[1]->text(); }
    QString failed() const { return panels[2]->text(); }

    QWidget host;
    QTableView *list = nullptr;
    QWidget *frame = nullptr;
    QList<QPushButton *> buttons;
    QLabel *panels[3] = {};
    QTabWidget *tabs = nullptr;
    std::unique_ptr<QtResultsView> resultsView;
    std::unique_ptr<QtSoftKeysView> keysView;
    std::unique_ptr<QtTabView> tabView;
    std::unique_ptr<QtTitlePanel> panelViews[3];
};

// Presses soft keys the way an operator would: while the keys are up it
// presses the key captioned as the script's next entry (presses before the
// wait are overwritten by the wait, so it keeps pressing); the entry is used
// up once the keys go down. The entry "STOP" asks the run to stop instead,
// and "HOOK" runs `hook` once and moves on to the next entry. With the script empty it presses Continue.
class SoftKeyScript {
public:
    SoftKeyScript(RunState &state, RunTabWidgets &widgets) : m_state(state), m_widgets(widgets)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(1);
    }
    QQueue<QString> script;
    std::function<void()> hook;
    QStringList shownCaptions; // the captions of each prompt, joined by "|"

private:
    void tick()
    {
        const bool up = !m_widgets.frame->isHidden();
        if (up && !m_wasUp) {
            QStringList captions;
            for (QPushButton *b : m_widgets.buttons)
                if (!b->isHidden())
                    captions << b->text();
            shownCaptions << captions.join(u'|');
        }
        if (!up && m_wasUp && !script.isEmpty())
            script.dequeue();
        m_wasUp = up;
        if (!up)
            return;
        const QString next = script.isEmpty() ? QStringLiteral("Continue") : script.head();
        if (next == QLatin1String("STOP")) {
            m_state.StopRequested = VbTrue;
            return;
        }
        if (next == QLatin1String("HOOK")) {
            script.dequeue();
            if (hook)
                std::exchange(hook, nullptr)();
            return;
        }
        for (QPushButton *b : m_widgets.buttons)
            if (!b->isHidden() && b->text() == next)
                b->click();
    }

    RunState &m_state;
    RunTabWidgets &m_widgets;
    QTimer m_timer;
    bool m_wasUp = false;
};

// The demonstration set-up, recording the channel and band of every channel change.
class ChannelLog : public TestSetRoutines {
public:
    ChannelLog(TestSetRoutines &inner, RunState &state) : m_inner(inner), m_state(state) {}
    QStringList channels;
    int initializations = 0;
    void InitializeTestSet(const QString &firstTestName, int unitCount, int firstTestId) override
    {
        ++initializations;
        m_inner.InitializeTestSet(firstTestName, unitCount, firstTestId);
    }
    void SelectChannelStandard(QString &testName) override
    {
        channels << QString::number(m_state.CurrentChannel) + m_state.ChannelBand;
        m_inner.SelectChannelStandard(testName);
    }

private:
    TestSetRoutines &m_inner;
    RunState &m_state;
};

// The run with everything it is built from, on a copy of the sample station.
class RunRig {
public:
    RunRig()
    {
        state.Catalogue = [this](int id) { return catalogue.LxdLoadString(id); };
        state.RunResults.setCatalogue(state.Catalogue);
        for (const char *file : {"TestData/Orvel.mdb", "Results/results.mdb", "Results/ResultsInfo.mdb"}) {
            const QString target = dir.filePath(QLatin1String(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(QStringLiteral(VESK_BUILT_STATION "/") + QLatin1String(file), target);
            QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        state.AppDb.open(dir.filePath(QStringLiteral("TestData/Orvel.mdb")));
        state.ResultsDb.open(dir.filePath(QStringLiteral("Results/results.mdb")));
        state.ResultsInfoDb.open(dir.filePath(QStringLiteral("Results/ResultsInfo.mdb")));
        state.ResultPath = state.ResultsDb.path();
        state.RunInfo = &instructions.info;
        state.MediaInfo = &mediaText.info;
        driver.setReports(nullptr);
    }

    // Adds a plan: each step a test id and its parameters (parm id, value).
    struct Step {
        int testId;
        QList<std::pair<int, QString>> parms;
    };
    void addPlan(const QString &name, const QList<Step> &steps,
                 const QList<std::pair<int, QString>> &globals = {})
    {
        Database::Transaction transaction(state.AppDb);
        const QString t = Database::quoteIdentifier(name);
        state.AppDb.execute(
            QStringLiteral("CREATE TABLE %1 (\"Test Step\" INTEGER, \"Test ID\" LONG, \"Parm ID\" "
                           "LONG, \"Spec ID\" LONG, \"Parm Value\" TEXT (50), \"Spec LL\" DOUBLE, "
                           "\"Spec UL\" DOUBLE)")
                .arg(t));
        state.AppDb.execute(QStringLiteral("INSERT INTO \"Test Plan Names\" VALUES (?)"), {name});
        const QString insert = QStringLiteral("INSERT INTO %1 (\"Test Step\", \"Test ID\", \"Parm ID\", "
                                              "\"Spec ID\", \"Parm Value\") VALUES (?, ?, ?, 1, ?)")
                                   .arg(t);
        state.AppDb.execute(insert, {0, 1, 1, QString()});
        for (const auto &[parm, value] : globals)
            state.AppDb.execute(insert, {0, 1, parm, value});
        for (int i = 0; i < steps.size(); ++i) {
            state.AppDb.execute(insert, {i + 1, steps[i].testId, 1, QString()});
            for (const auto &[parm, value] : steps[i].parms)
                state.AppDb.execute(insert, {i + 1, steps[i].testId, parm, value});
        }
        transaction.commit();
    }

    void run(const QString &plan)
    {
        driver.cmbRunTestPlans_Click(plan);
        driver.cmdStartTest_Click();
    }

    // The list's lines as "title|measured|lower|upper|verdict|icon".
    QStringList listLines() const
    {
        QStringList lines;
        for (int i = 0; i < state.RunResults.count(); ++i) {
            const ResultLine l = state.RunResults.line(i);
            lines << QStringList{l.title,      l.measured, l.lowerLimit,
                                 l.upperLimit, l.verdict,  QString::number(l.smallIcon)}
                         .join(u'|');
        }
        return lines;
    }
    int storedRuns()
    {
        return state.ResultsDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Summary")).toInt();
    }

    QTemporaryDir dir;
    Lexdeck catalogue;
    RunState state;
    ScriptedDialogs dialogs;
    FakeRunWindow window;
    PromptText instructions{[this](int id) { return catalogue.LxdLoadString(id); }};
    PromptText mediaText{[this](int id) { return catalogue.LxdLoadString(id); }};
    RunTabWidgets widgets{state, catalogue};
    SoftKeyScript keys{state, widgets};
    VeskUtils utils{state, dialogs, window};
    OmbusControl link{state, utils, dialogs};
    DemoTestSet demo{state, utils, [] { return 333; }};
    ResultsStore store{state, catalogue, dialogs};
    ChannelLog testSet{demo, state};
    RunDriver driver{state, window, dialogs, utils, link, testSet, store};
};

} // namespace vesk::test
