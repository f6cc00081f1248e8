/*
 * Runs whole test plans through RunRig and checks what each run leaves behind: the channels sent
 * to the test set, progress and pass/fail counts, the status text, dialogs, rows stored in the
 * results database, and a link's opens and closes. Plans are lists of Step values, a test id with
 * its parameter pairs, built by the helpers below; each test uses a fresh rig, set to DemoMode
 * VbFalse with a link wherever a link is needed. The rig's scripted keys answer the soft-key
 * waits, and a "HOOK" entry lets a test act while a run is underway. init scales EventWait's time
 * by 0.001 and cleanup sets it back, so the driver's waits pass quickly.
 */
#include "FakeLink.h"
#include "RunRig.h"

#include "Orvel/testprogram/run/RunReports.h"
#include "common/AppError.h"
#include "common/EventWait.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <stdexcept>

using namespace vesk;
using namespace vesk::test;

namespace {
// Test ids and parameter ids of the sample station.
constexpr int ChangeChannel = 2;
constexpr int ChangeChanForRange = 3;
constexpr int ChangeGlobals = 4;
constexpr int MaxPower = 5;
constexpr int MinPower = 6;
constexpr int Handoff = 13;
constexpr int GenericFailure = 14;
// Parameter ids, used as keys in a step's parameter pairs rather than as test ids.
constexpr int ChannelListParm = 30;
constexpr int StartChan = 31;
constexpr int StopChan = 32;
constexpr int StepChan = 33;

// The result titles the sample station gives these tests, used to check a run's result rows.
const QString MaxPowerName = QStringLiteral("CDMA Maximum RF Output Power");
const QString MinPowerName = QStringLiteral("CDMA Minimum RF Output Power");
const QString HandoffName = QStringLiteral("CDMA to Analog Handoff");

using Parms = QList<std::pair<int, QString>>;
using Steps = QList<RunRig::Step>;

// Values stay strings, so tests can give band letters, a zero step or leave a parameter out.
RunRig::Step range(const QString &start, const QString &stop, const QString &step)
{
    return {ChangeChanForRange, {{StartChan, start}, {StopChan, stop}, {StepChan, step}}};
}
// A channel list is one comma-separated parameter, read by the ChangeChannel step.
RunRig::Step list(const QString &channels) { return {ChangeChannel, {{ChannelListParm, channels}}}; }
// A plain test step with no parameters of its own.
RunRig::Step testStep(int id) { return {id, {}}; }

// The titles of the result rows of the list, in order.
QStringList resultTitles(const RunRig &rig)
{
    QStringList titles;
    for (int i = 0; i < rig.state.RunResults.count(); ++i) {
        const ResultLine line = rig.state.RunResults.line(i);
        // Lines without a verdict, such as headers and messages, are skipped, so only the result
        // rows are listed.
        if (!line.verdict.isEmpty())
            titles << line.title;
    }
    return titles;
}

// Reports whose summary cannot be printed.
class SummaryFails : public RunReports {
public:
    QStringList printed;
    void PrintSummary() override
    {
        // The summary is noted before the throw, so the test can see it was tried.
        printed << QStringLiteral("summary");
        throw AppError(482, QStringLiteral("Printer error"));
    }
    // Still reached after the summary failed, as the test expects both entries.
    void PrintResults() override { printed << QStringLiteral("results"); }
};

// A link whose device clear fails once the port is open and cleared (so on closing).
class ClearFailsOnClose : public FakeLink {
protected:
    void clearDevice() override
    {
        // The base call comes first, so every clear is recorded in calls, including the one that
        // then throws.
        FakeLink::clearDevice();
        // The first clear, made when the port opens, passes; the second and any later one throw.
        if (++m_clears > 1)
            throw std::runtime_error("bus hung");
    }

private:
    int m_clears = 0;
};
} // namespace

class tst_RunDriver : public QObject {
    Q_OBJECT

private slots:
    // Scales the driver's timed waits to a thousandth.
    void init() { EventWait::setTimeScale(0.001); }
    void cleanup() { EventWait::setTimeScale(1.0); }

    void channelLoops_data();
    void channelLoops();
    void loopEnds_data();
    void loopEnds();
    void stepKinds_data();
    void stepKinds();
    void missingStartChannelAbortsTheRun();
    void emptyPlanPassesAndIsSaved();
    void genericOnlyPlanOpensNoLink();
    void stopDuringSoftKeyWait();
    void failedOpenKeptWithoutStaleData();
    void errorEventEndsTheRun_data();
    void errorEventEndsTheRun();
    void failedSaveStoresNothing();
    void failedReportIsReportedAndTheRunKept();
    void failedClearStillClosesTheLink();
    void planChosenMidRunDoesNotRetarget();
    void windowIsLockedDuringTheRun();
    void abortButtonAsks_data();
    void abortButtonAsks();
    void planNameReachesTheQueriesWhole_data();
    void planNameReachesTheQueriesWhole();
    void listStepWithoutChannelList();
    void demonstrationPlansEndToEnd_data();
    void demonstrationPlansEndToEnd();
    void stepFindsItsOwnParametersFirst_data();
    void stepFindsItsOwnParametersFirst();
    void planParametersReadOncePerRun();
};

void tst_RunDriver::channelLoops_data()
{
    QTest::addColumn<RunRig::Step>("channelStep");
    QTest::addColumn<QStringList>("channels");

    // Ranges count down as well as up: 10 to 1 by 3 gives 10, 7, 4 and 1.
    QTest::newRow("10 to 1 by 3") << range("10", "1", "3") << QStringList{"10W", "7W", "4W", "1W"};
    // The stop channel is always run: 1 to 4 by 2 gives 1 and 3, then 4 although the step passes
    // over it.
    QTest::newRow("1 to 4 by 2") << range("1", "4", "2") << QStringList{"1W", "3W", "4W"};
    QTest::newRow("5 to 5") << range("5", "5", "1") << QStringList{"5W"};
    // A step of 0 is taken as 1, so the range still ends.
    QTest::newRow("step 0 taken as 1") << range("1", "3", "0") << QStringList{"1W", "2W", "3W"};
    // Channels without a band letter get "W"; a letter in the start makes the bands cycle L, M, U
    // from there, so channel 4 is back at L.
    QTest::newRow("bands cycle from the start")
        << range("1L", "5", "1") << QStringList{"1L", "2M", "3U", "4L", "5M"};
    // A band letter in the stop alone also starts the cycle at L, so 1 to "2U" gives 1L and 2M,
    // not 2U.
    QTest::newRow("band in the stop") << range("1", "2U", "1") << QStringList{"1L", "2M"};
    QTest::newRow("list with band") << list("1013L,384") << QStringList{"1013L", "384W"};
    // Empty entries between or after commas are dropped.
    QTest::newRow("list, stray comma") << list("384,,777,") << QStringList{"384W", "777W"};
    QTest::newRow("list of one") << list("777") << QStringList{"777W"};
}

void tst_RunDriver::channelLoops()
{
    QFETCH(RunRig::Step, channelStep);
    QFETCH(QStringList, channels);
    RunRig rig;
    // Parameter 10 is given to the whole plan; each channel of the loop then runs MaxPower once.
    rig.addPlan(QStringLiteral("Loop"), {channelStep, testStep(MaxPower)}, {{10, QStringLiteral("MS AMPS")}});
    rig.run(QStringLiteral("Loop"));

    QCOMPARE(rig.testSet.channels, channels);
    // One unit per channel, and the progress bar, units done and results all match that count.
    QCOMPARE(rig.driver.unitCount(), channels.size());
    QCOMPARE(rig.window.progressMaximum, channels.size());
    QCOMPARE(rig.driver.unitsDone(), channels.size());
    QCOMPARE(rig.state.PassCount + rig.state.FailCount, channels.size());
    QVERIFY(rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.  Test time=")));
    QCOMPARE(rig.dialogs.messages(), QStringList());
}

void tst_RunDriver::loopEnds_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("titles");

    // A handoff step ends the loop before it: MaxPower runs for channels 1 and 2, then handoff and
    // MinPower run once each.
    QTest::newRow("handoff after a loop runs once")
        << Steps{list("1,2"), testStep(MaxPower), testStep(Handoff), testStep(MinPower)}
        << QStringList{MaxPowerName, MaxPowerName, HandoffName, MinPowerName};
    // A second channel step closes the first loop and opens its own, so each power test runs
    // twice.
    QTest::newRow("second channel step ends the first loop")
        << Steps{list("1,2"), testStep(MaxPower), list("7,8"), testStep(MinPower)}
        << QStringList{MaxPowerName, MaxPowerName, MinPowerName, MinPowerName};
    QTest::newRow("handoff without a loop is a test")
        << Steps{testStep(Handoff), testStep(MaxPower)} << QStringList{HandoffName, MaxPowerName};
    // The global step's channel list serves the later ChangeChannel step that has none: three
    // channels give three MaxPower rows, after the global step's own row.
    QTest::newRow("global step gives the channel list")
        << Steps{{ChangeGlobals, {{ChannelListParm, QStringLiteral("1,2,3")}}},
                 {ChangeChannel, {}},
                 testStep(MaxPower)}
        << QStringList{QStringLiteral("Change Global Parameters"), MaxPowerName, MaxPowerName, MaxPowerName};
    // A global step also ends a range loop and shows a result row of its own.
    QTest::newRow("global step ends a range")
        << Steps{range("1", "2", "1"), testStep(MaxPower), testStep(ChangeGlobals), testStep(MinPower)}
        << QStringList{MaxPowerName, MaxPowerName, QStringLiteral("Change Global Parameters"), MinPowerName};
}

void tst_RunDriver::loopEnds()
{
    QFETCH(Steps, steps);
    QFETCH(QStringList, titles);
    RunRig rig;
    rig.addPlan(QStringLiteral("Loops"), steps, {{10, QStringLiteral("MS AMPS")}});
    rig.run(QStringLiteral("Loops"));

    QCOMPARE(resultTitles(rig), titles);
    QCOMPARE(rig.driver.unitCount(), titles.size());
    QCOMPARE(rig.dialogs.messages(), QStringList());
    // Progress reaches one unit per result row.
    QCOMPARE(rig.window.progressValue, titles.size());
}

void tst_RunDriver::stepKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("list") << "Change Channel" << int(RunDriver::StepKind::ListChannel);
    QTest::newRow("range") << "Change Chan For Channel Range" << int(RunDriver::StepKind::RangeChannel);
    // Names are compared with their case, so lower case "change channel" counts as an ordinary
    // test.
    QTest::newRow("case matters") << "change channel" << int(RunDriver::StepKind::Test);
    // "Change Channel For Range" is a list step; only the exact name "Change Chan For Channel
    // Range" gives a range.
    QTest::newRow("Channel For is a list")
        << "Change Channel For Range" << int(RunDriver::StepKind::ListChannel);
    QTest::newRow("globals") << "Change Global Parameters" << int(RunDriver::StepKind::LoopEnd);
    QTest::newRow("handoff") << "CDMA to Analog Handoff" << int(RunDriver::StepKind::LoopEnd);
    QTest::newRow("test") << "CDMA Frequency Error" << int(RunDriver::StepKind::Test);
}

void tst_RunDriver::stepKinds()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(int(RunDriver::classifyStep(name)), kind);
}

void tst_RunDriver::missingStartChannelAbortsTheRun()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("No Start"),
                {{ChangeChanForRange, {{StopChan, QStringLiteral("5")}, {StepChan, QStringLiteral("1")}}},
                 testStep(MaxPower)});
    rig.run(QStringLiteral("No Start"));

    QCOMPARE(rig.widgets.status(), QStringLiteral("TEST ABORTED"));
    const QStringList messages = rig.dialogs.messages();
    // The missing start channel is reported by name, then the run fails with an Overflow error.
    QVERIFY(messages.contains(QStringLiteral("Could not find parm *Start Chan")));
    QVERIFY(messages.last().startsWith(QStringLiteral("The following error occurred: Overflow")));
    // The missing value as the station writes it.
    QVERIFY2(messages.last().contains(QStringLiteral("holds 9.91E+37,")), qPrintable(messages.last()));
    // An aborted run here stores nothing and unlocks the window and tabs.
    QCOMPARE(rig.storedRuns(), 0);
    QVERIFY(!rig.window.running);
    QVERIFY(!rig.state.RunTabs.locked());
}

void tst_RunDriver::emptyPlanPassesAndIsSaved()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("Empty"), {});
    rig.run(QStringLiteral("Empty"));

    // Even with no units the progress maximum is 1.
    QCOMPARE(rig.window.progressMaximum, 1);
    QCOMPARE(rig.window.banners, QList<bool>{true});
    QVERIFY(rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.  Test time=")));
    QCOMPARE(rig.widgets.passed(), QStringLiteral("Passed= 0"));
    QCOMPARE(rig.widgets.failed(), QStringLiteral("Failed= 0"));
    // The empty plan passes with zero counts and is still stored and copied to the query view.
    QCOMPARE(rig.storedRuns(), 1);
    QCOMPARE(rig.window.copiedToQuery, 1);
    QVERIFY(!rig.window.progressVisible);
}

void tst_RunDriver::genericOnlyPlanOpensNoLink()
{
    RunRig rig;
    FakeLink link;
    rig.state.LinkControl = &link;
    rig.state.DemoMode = VbFalse;
    rig.addPlan(QStringLiteral("Generic"), {testStep(GenericFailure)});
    rig.run(QStringLiteral("Generic"));

    // With only a generic test no link is opened or closed, even outside demonstration mode.
    QCOMPARE(link.opens, 0);
    QCOMPARE(link.closes, 0);
    QCOMPARE(rig.widgets.status(), QString());
    QCOMPARE(rig.storedRuns(), 1);
    QCOMPARE(rig.testSet.channels, QStringList()); // no channel standard for a generic-only plan
}

void tst_RunDriver::stopDuringSoftKeyWait()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("Stop"), {testStep(MaxPower), testStep(MinPower)});
    // The first soft-key wait is answered with a stop.
    rig.keys.script << QStringLiteral("STOP");
    rig.run(QStringLiteral("Stop"));

    QCOMPARE(rig.widgets.status(), QStringLiteral("TEST STOPPED BY USER"));
    QCOMPARE(rig.storedRuns(), 0);
    QCOMPARE(rig.window.copiedToQuery, 0);
    QVERIFY(rig.widgets.frame->isHidden());
    QVERIFY(!rig.state.RunTabs.locked());
    QVERIFY(rig.window.menusEnabled);
    // The stop request stays set after the run; the comment gives when it is cleared.
    QVERIFY(fromVbBool(rig.state.StopRequested)); // until the next run starts
    QCOMPARE(rig.dialogs.messages(), QStringList());
}

void tst_RunDriver::failedOpenKeptWithoutStaleData()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("Two"), {testStep(MaxPower), testStep(MinPower)});
    // The demonstration run leaves two results, so stale counts would show if the next run kept
    // them.
    rig.run(QStringLiteral("Two")); // a demonstration run leaves its counts and identity
    QCOMPARE(rig.state.PassCount + rig.state.FailCount, 2);

    FakeLink link;
    link.openSucceeds = false;
    rig.state.LinkControl = &link;
    rig.state.DemoMode = VbFalse;
    // An aborted run is kept, so the failed run below is stored and can be read back.
    rig.window.keepAborted = true;
    rig.dialogs.clear();
    rig.run(QStringLiteral("Two"));

    QCOMPARE(rig.widgets.status(), QStringLiteral("TEST DID NOT COMPLETE"));
    QCOMPARE(rig.dialogs.messages(),
             QStringList{QStringLiteral("Test Set port failed to open.  Testing will terminate.")});
    QCOMPARE(rig.storedRuns(), 2);
    const Database::Rows row =
        rig.state.ResultsDb.query(QStringLiteral("SELECT TotalPass, TotalFail, TRIM(PhoneSN), TSModel, TSSN, "
                                                 "TestAborted FROM Summary ORDER BY RunID DESC LIMIT 1"));
    // The stored run has zero counts, empty identity fields and TestAborted "Yes", rather than the
    // demonstration run's values.
    QCOMPARE(row.rows.first(), (QVariantList{0, 0, QString(), QString(), QString(), QStringLiteral("Yes")}));
    QCOMPARE(rig.widgets.passed(), QStringLiteral("Passed= 0"));
    QCOMPARE(link.closes, 0); // never opened
}

void tst_RunDriver::errorEventEndsTheRun_data()
{
    QTest::addColumn<bool>("keepAborted");
    QTest::newRow("kept") << true;
    QTest::newRow("dropped") << false;
}

void tst_RunDriver::errorEventEndsTheRun()
{
    QFETCH(bool, keepAborted);
    RunRig rig;
    FakeLink link;
    rig.link.connectLink(link);
    rig.state.LinkControl = &link;
    rig.state.DemoMode = VbFalse;
    rig.window.keepAborted = keepAborted;
    rig.addPlan(QStringLiteral("Err"), {testStep(MaxPower), testStep(MinPower)});
    // The test set reports an error while the operator is asked to continue.
    rig.keys.script << QStringLiteral("HOOK");
    rig.keys.hook = [&] { link.raiseError(QStringLiteral("Hardware missing")); };
    rig.run(QStringLiteral("Err"));

    QCOMPARE(rig.widgets.status(), QStringLiteral("TEST DID NOT COMPLETE"));
    QCOMPARE(
        rig.dialogs.messages(),
        QStringList{QStringLiteral("Error from the Test Set. Hardware missing. Testing will terminate.")});
    QCOMPARE(rig.dialogs.asked().first().title, QStringLiteral("GPIB Error"));
    QCOMPARE(rig.state.PassCount + rig.state.FailCount, 0); // stopped before the first test
    // The run is stored only when aborted runs are kept, but it is copied to the query view either
    // way.
    QCOMPARE(rig.storedRuns(), keepAborted ? 1 : 0);
    QCOMPARE(rig.window.copiedToQuery, 1);
    QCOMPARE(link.opens, 1);
    // The link is opened and closed once, though the run ended on an error.
    QCOMPARE(link.closes, 1);
}

void tst_RunDriver::failedSaveStoresNothing()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("Save"), {testStep(MaxPower)});
    // The hook throws only on inserting result rows, after the run's other statements may already
    // have gone.
    rig.state.ResultsDb.setStatementHook([](const QString &sql) {
        if (sql.contains(QStringLiteral("INSERT INTO TestResults")))
            throw DatabaseError(DatabaseError::Injected, QStringLiteral("disk full"));
    });
    rig.run(QStringLiteral("Save"));

    // Removed before the checks and the second run, so only the first run's save fails.
    rig.state.ResultsDb.setStatementHook({});
    QCOMPARE(rig.storedRuns(), 0);
    // Neither a run nor the last record number is left behind, so the save is undone as a whole.
    QCOMPARE(rig.state.ResultsDb.scalar(QStringLiteral("SELECT LastRecord FROM Configuration")).toInt(), 0);
    // The database error reaches the operator as one message.
    QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("The following error occurred: disk full")});
    QVERIFY(!rig.window.running);
    QVERIFY(rig.window.menusEnabled);
    QVERIFY(!rig.state.RunTabs.locked());
    // The window stays usable: the next run is stored.
    rig.dialogs.clear();
    rig.run(QStringLiteral("Save"));
    QCOMPARE(rig.storedRuns(), 1);
}

void tst_RunDriver::failedReportIsReportedAndTheRunKept()
{
    RunRig rig;
    SummaryFails reports;
    rig.driver.setReports(&reports);
    rig.window.summary = true;
    rig.window.results = true;
    rig.addPlan(QStringLiteral("Print"), {testStep(MaxPower)});
    rig.run(QStringLiteral("Print"));

    QCOMPARE(rig.dialogs.messages(),
             QStringList{QStringLiteral("The following error occurred: Printer error")});
    // The results report is still printed after the summary failed.
    QCOMPARE(reports.printed, (QStringList{QStringLiteral("summary"), QStringLiteral("results")}));
    // A failed report leaves the run stored, complete and the window unlocked.
    QCOMPARE(rig.storedRuns(), 1);
    QVERIFY(rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.")));
    QCOMPARE(rig.window.copiedToQuery, 1);
    QVERIFY(!rig.window.running);
    QVERIFY(rig.window.menusEnabled);
    QVERIFY(!rig.state.RunTabs.locked());
}

void tst_RunDriver::failedClearStillClosesTheLink()
{
    RunRig rig;
    ClearFailsOnClose link;
    rig.link.connectLink(link);
    rig.state.LinkControl = &link;
    rig.state.DemoMode = VbFalse;
    rig.addPlan(QStringLiteral("Close"), {testStep(MaxPower)});
    rig.run(QStringLiteral("Close"));

    // Two clears: the one on opening passed, the one on closing threw.
    QCOMPARE(link.calls.count(QStringLiteral("clear")), 2); // the second one failed
    QCOMPARE(link.opens, 1);
    QCOMPARE(link.closes, 1);
    // The link is still closed and the port marked shut after the failed clear.
    QCOMPARE(rig.state.PortOpen, VbFalse);
    // Closing is quiet: the run itself went well and is kept.
    QCOMPARE(rig.dialogs.messages(), QStringList());
    QVERIFY(rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.")));
    QCOMPARE(rig.storedRuns(), 1);
    QVERIFY(!rig.window.running);
    QVERIFY(rig.window.menusEnabled);
}

void tst_RunDriver::planChosenMidRunDoesNotRetarget()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("First"), {testStep(MaxPower), testStep(MaxPower)});
    rig.addPlan(QStringLiteral("Second"), {testStep(MinPower)});
    rig.keys.script << QStringLiteral("HOOK");
    // Choosing another plan during the run must not change the plan being run.
    rig.keys.hook = [&] { rig.driver.cmbRunTestPlans_Click(QStringLiteral("Second")); };
    rig.run(QStringLiteral("First"));
    // Only the first plan's two MaxPower rows appear, none from the second plan.
    QCOMPARE(resultTitles(rig), (QStringList{MaxPowerName, MaxPowerName}));
    // The stored plan name keeps the run state's 25-character width.
    QCOMPARE(rig.state.ResultsDb.scalar(QStringLiteral("SELECT TestPlan FROM Summary")).toString(),
             FixedText(QStringLiteral("First"), RunState::PlanNameWidth));
    QCOMPARE(rig.state.CurrentTestPlan.trimmed(), QStringLiteral("Second")); // the operator's choice stays
}

void tst_RunDriver::windowIsLockedDuringTheRun()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("Lock"), {testStep(MaxPower)});
    // Set before the run so the hook can check that the run starts by resetting it to 0.
    rig.state.LastHeaderChannel = 384;
    bool locked = false;
    rig.keys.script << QStringLiteral("HOOK");
    rig.keys.hook = [&] {
        // Taken during the run: running, menus off, tabs locked with tab 1 hidden, header channel
        // reset and progress shown must all hold at once.
        locked = rig.window.running && !rig.window.menusEnabled && rig.state.RunTabs.locked() &&
                 !rig.widgets.tabs->isTabVisible(1) && rig.state.LastHeaderChannel == 0 &&
                 rig.window.progressVisible;
        rig.driver.cmdStartTest_Click(); // a second Start inside the run does nothing
    };
    rig.run(QStringLiteral("Lock"));
    QVERIFY(locked);
    // Settings are saved once, and only one run is stored despite the second Start.
    QCOMPARE(rig.window.settingsSaved, 1);
    QCOMPARE(rig.storedRuns(), 1);
    // Tab 1 is back and the driver is no longer running after the run.
    QVERIFY(rig.widgets.tabs->isTabVisible(1));
    QVERIFY(!rig.driver.isRunning());
}

void tst_RunDriver::abortButtonAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stops");
    QTest::newRow("yes") << int(Dialogs::Answer::Yes) << true;
    QTest::newRow("no") << int(Dialogs::Answer::No) << false;
}

void tst_RunDriver::abortButtonAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, stops);
    RunRig rig;
    // The scripted answer decides whether the stop request is set.
    rig.dialogs.answerMessage(Dialogs::Answer(answer));
    rig.driver.cmdAbortTest_Click();
    QCOMPARE(fromVbBool(rig.state.StopRequested), stops);
    const ScriptedDialogs::Asked asked = rig.dialogs.asked().first();
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to stop testing?"));
    QCOMPARE(asked.title, QStringLiteral("Stop the Test"));
    QCOMPARE(asked.buttons, Dialogs::Buttons::YesNo);
    // The second button, No, is the default, so pressing Enter does not stop the run.
    QCOMPARE(asked.defaultButton, 2);
}

void tst_RunDriver::planNameReachesTheQueriesWhole_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("chosen");
    // Exactly the width RunState keeps for plan names, checked below so the row means what it
    // says.
    const QString name = QStringLiteral("A Plan Name Of 25 Letters");
    QCOMPARE(name.size(), 25);
    // The chosen name is longer; it is cut to 25 letters and then matches the plan.
    QTest::newRow("cut to 25 letters") << name << name + QStringLiteral(" and more");
    // Quotes and a semicolon must reach the plan lookup and the stored row unchanged.
    const QString quoted = QStringLiteral("Bob's \"Plan\"; DROP");
    QTest::newRow("quotes and a semicolon") << quoted << quoted;
}

void tst_RunDriver::planNameReachesTheQueriesWhole()
{
    QFETCH(QString, plan);
    QFETCH(QString, chosen);
    RunRig rig;
    rig.addPlan(plan, {testStep(MaxPower)});
    rig.run(chosen);
    // The run state holds the plan's name, not the longer text chosen.
    QCOMPARE(rig.state.CurrentTestPlan, plan);
    QCOMPARE(resultTitles(rig), QStringList{MaxPowerName});
    QCOMPARE(rig.dialogs.messages(), QStringList());
    QCOMPARE(rig.storedRuns(), 1);
    // The stored name is padded to width, so it is trimmed before comparing.
    QCOMPARE(rig.state.ResultsDb.scalar(QStringLiteral("SELECT TestPlan FROM Summary")).toString().trimmed(),
             plan);
}

void tst_RunDriver::listStepWithoutChannelList()
{
    RunRig rig;
    rig.addPlan(QStringLiteral("No List"), {{ChangeChannel, {}}, testStep(MaxPower)});
    rig.run(QStringLiteral("No List"));
    QCOMPARE(rig.widgets.status(), QStringLiteral("TEST ABORTED"));
    const QStringList messages = rig.dialogs.messages();
    // The missing list is reported by name before the run aborts.
    QVERIFY(messages.contains(QStringLiteral("Could not find parm Channel List")));
    QVERIFY2(messages.last().contains(QStringLiteral("\"9.91E+37\" is no channel number")),
             qPrintable(messages.last()));
    QCOMPARE(rig.storedRuns(), 0);
}

void tst_RunDriver::demonstrationPlansEndToEnd_data()
{
    QTest::addColumn<QString>("plan");
    QTest::newRow("quick check") << "CDMA Quick Check";
    QTest::newRow("channel sweep") << "CDMA Channel Sweep";
    QTest::newRow("generic failure") << "Generic Failure";
}

void tst_RunDriver::demonstrationPlansEndToEnd()
{
    QFETCH(QString, plan);
    RunRig rig;
    // Limits are shown, so the stored limit columns are compared with what the list shows.
    rig.window.hideLimits = false;
    rig.run(plan);

    // The generic plan does not end with the complete status or the test-time line, so those two
    // checks are skipped for it.
    const bool generic = plan == QLatin1String("Generic Failure");
    if (!generic)
        QVERIFY(rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.  Test time=")));
    QCOMPARE(rig.keys.shownCaptions.first(), QStringLiteral("Continue")); // the demonstration's first wait
    QCOMPARE(rig.window.progressMaximum, rig.driver.unitCount());
    QCOMPARE(rig.driver.unitsDone(), rig.driver.unitCount());
    QCOMPARE(rig.state.PassCount + rig.state.FailCount, rig.driver.unitCount());
    QCOMPARE(rig.widgets.passed(), QStringLiteral("Passed= %1").arg(rig.state.PassCount));
    QCOMPARE(rig.widgets.failed(), QStringLiteral("Failed= %1").arg(rig.state.FailCount));

    // The stored run agrees with the list line for line.
    const Database::Rows summary = rig.state.ResultsDb.query(QStringLiteral(
        "SELECT RunID, TotalPass, TotalFail, TestPlan, PhoneSN, TSModel, TestAborted FROM Summary"));
    // One run gives one summary row.
    QCOMPARE(summary.size(), 1);
    const QVariantList &s = summary.rows.first();
    QCOMPARE(s.at(1).toInt(), rig.state.PassCount);
    QCOMPARE(s.at(2).toInt(), rig.state.FailCount);
    QCOMPARE(s.at(3).toString(), FixedText(plan, RunState::PlanNameWidth));
    QCOMPARE(s.at(4).toString().trimmed(), QStringLiteral("DEMO1234 HEX"));
    QCOMPARE(s.at(5).toString(), QStringLiteral("Test Set"));
    QCOMPARE(s.at(6).toString(), QStringLiteral("No"));
    const Database::Rows rows = rig.state.ResultsDb.query(
        QStringLiteral("SELECT Title, Measured, LowerLimit, UpperLimit, Pass, TitleType FROM TestResults "
                       "WHERE RunID = ? ORDER BY ID"),
        {s.at(0)});
    // One stored result row per list line, read in insertion order by ID.
    QCOMPARE(rows.size(), rig.state.RunResults.count());
    int passRows = 0;
    int failRows = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const ResultLine line = rig.state.RunResults.line(i);
        const QVariantList &r = rows.rows.at(i);
        const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
        // Titles are stored cut to 40 characters; an absent value reads as an empty string.
        QCOMPARE(text(r.at(0)), line.title.left(40));
        QCOMPARE(text(r.at(1)), line.measured);
        QCOMPARE(text(r.at(2)), line.lowerLimit);
        QCOMPARE(text(r.at(3)), line.upperLimit);
        QCOMPARE(text(r.at(4)), line.verdict);
        // A line with no small icon is stored with TitleType 999.
        QCOMPARE(r.at(5).toInt(), line.smallIcon == 0 ? 999 : line.smallIcon);
        // A pass row counts only with the default pass icon; the total must match the run's pass
        // count, and likewise for failures.
        passRows += line.verdict == QLatin1String("Pass") && line.smallIcon == ResultsList::DefaultPassIcon;
        failRows += line.verdict == QLatin1String("FAIL") && line.smallIcon == ResultsList::DefaultFailIcon;
    }
    QCOMPARE(passRows, rig.state.PassCount);
    QCOMPARE(failRows, rig.state.FailCount);
    // The demonstration run's first line is its banner.
    QCOMPARE(rig.state.RunResults.line(0).title, QStringLiteral("*** THIS IS A DEMONSTRATION ***"));

    // The file as any SQLite reader sees it, where the command-line shell is installed.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Skipped where no sqlite3 shell is found on the path.
    if (!shell.isEmpty()) {
        QProcess sqlite;
        sqlite.start(shell, {QStringLiteral("-separator"), QStringLiteral("|"), rig.state.ResultsDb.path(),
                             QStringLiteral("SELECT Title, Pass, TitleType FROM TestResults ORDER BY ID")});
        // Waits up to 60000 ms for the shell to finish.
        QVERIFY(sqlite.waitForFinished(60000));
        QStringList expected;
        for (int i = 0; i < rig.state.RunResults.count(); ++i) {
            const ResultLine line = rig.state.RunResults.line(i);
            expected << QStringLiteral("%1|%2|%3")
                            .arg(line.title.left(40), line.verdict,
                                 QString::number(line.smallIcon == 0 ? 999 : line.smallIcon));
        }
        // The shell prints one row per line with "|" between fields; empty lines are dropped
        // before comparing.
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 expected);
    }
    if (!generic)
        QVERIFY(rig.state.RunResults.line(rows.size() - 1).title.startsWith(QStringLiteral("Test time=")));
}

void tst_RunDriver::stepFindsItsOwnParametersFirst_data()
{
    QTest::addColumn<bool>("indexed");
    // A plan made by the editors carries indexes on its columns, which may
    // change the order the engine reads the plan in.
    QTest::newRow("plan with its indexes") << true;
    QTest::newRow("plan without indexes") << false;
}

void tst_RunDriver::stepFindsItsOwnParametersFirst()
{
    QFETCH(bool, indexed);
    RunRig rig;
    // Three parameters whose code names differ only in case: which of them
    // a step finds first is the engine's order among equal code names,
    // which the database does not fix.
    rig.state.AppDb.execute(QStringLiteral("INSERT INTO \"Parm Names\" (\"Parm ID\", \"Parm Name\", "
                                           "\"Code Name\") VALUES (90, 'Tie A', 'Tie Code'), "
                                           "(91, 'Tie B', 'TIE CODE'), (89, 'Tie C', 'tie code')"));
    const QString plan = QStringLiteral("Parms");
    // Step 1 gives each tied parameter a value, 90 twice; step 2 is the global step; step 3 gives
    // only parameter 36; the last list is the plan's own parameters.
    rig.addPlan(plan,
                {{MaxPower,
                  {{91, QStringLiteral("b")},
                   {90, QStringLiteral("a")},
                   {89, QStringLiteral("c")},
                   {90, QStringLiteral("d")},
                   {36, QStringLiteral("12")}}},
                 {ChangeGlobals, {{90, QStringLiteral("x")}, {10, QStringLiteral("US PCS")}}},
                 {MinPower, {{36, QStringLiteral("7")}}},
                 testStep(MaxPower)},
                {{10, QStringLiteral("MS AMPS")}, {91, QStringLiteral("g")}, {30, QStringLiteral("384")}});
    if (indexed) {
        // Indexes are named by Database::indexName for each column and this plan.
        for (const char *column : {"Parm ID", "Test ID", "Spec ID"})
            rig.state.AppDb.execute(
                QStringLiteral("CREATE INDEX %1 ON \"Parms\" (%2)")
                    .arg(Database::quoteIdentifier(Database::indexName(QLatin1String(column), plan)),
                         Database::quoteIdentifier(QLatin1String(column))));
    }
    rig.run(plan);
    // The ties and indexes must not break the run.
    QCOMPARE(rig.dialogs.messages(), QStringList());

    // A step finds its own row first, then the global step's, then the plan's.
    rig.state.CurrentTestStep = 1;
    rig.state.GlobalParamStep = 2;
    // Rebuilt after the step numbers change; FNFindParm reads what it prepares.
    rig.driver.PrepareStepQueries();
    const QString tie = rig.utils.FNFindParm(QStringLiteral("tie")).toString();
    // Any of the step's own four values is accepted, as the order among the tied names is not
    // fixed.
    QVERIFY2((QStringList{"a", "b", "c", "d"}.contains(tie)), qPrintable(tie));
    // The global step's value for parameter 10 comes before the plan's "MS AMPS".
    QCOMPARE(rig.utils.FNFindParm(QStringLiteral("RF Channel")).toString(), QStringLiteral("US PCS"));
    // With neither step holding it, the plan's own value is found.
    QCOMPARE(rig.utils.FNFindParm(QStringLiteral("*List")).toString(), QStringLiteral("384"));
    rig.state.CurrentTestStep = 3;
    rig.driver.PrepareStepQueries();
    // Step 3 has no tied parameter, so the global step's value "x" is found before the plan's.
    QCOMPARE(rig.utils.FNFindParm(QStringLiteral("tie")).toString(), QStringLiteral("x"));
}

void tst_RunDriver::planParametersReadOncePerRun()
{
    // The statements a run sends to the plan database do not grow with the
    // plan: a step's parameters never cost a query of their own.
    auto statements = [](int steps) {
        RunRig rig;
        rig.addPlan(
            QStringLiteral("Long"),
            Steps(steps, RunRig::Step{MaxPower, {{35, QStringLiteral("dBm")}, {36, QStringLiteral("10")}}}),
            {{10, QStringLiteral("MS AMPS")}});
        int count = 0;
        // Counts every statement sent to the plan database during the run.
        rig.state.AppDb.setStatementHook([&count](const QString &) { ++count; });
        rig.run(QStringLiteral("Long"));
        // Cleared before returning: count is destroyed before rig, so a statement sent while the
        // rig is torn down would otherwise reach a dead counter.
        rig.state.AppDb.setStatementHook({});
        // Units done shows that every step ran.
        return std::pair{rig.driver.unitsDone(), count};
    };
    const auto [shortSteps, shortRun] = statements(3);
    QCOMPARE(shortSteps, 3);
    QVERIFY(shortRun > 0);
    const auto [longSteps, longRun] = statements(40);
    QCOMPARE(longSteps, 40);
    // Forty steps send as many statements as three, so parameters are not fetched per step.
    QCOMPARE(longRun, shortRun);
}

QTEST_MAIN(tst_RunDriver)
#include "tst_RunDriver.moc"
