/*
 * Runs one test plan from the Start command to the stored results, sharing all run data with the
 * window through RunState. RunTestPlan reads the plan's steps once into a hash by step number,
 * counts units with countUnits, opens the link, sets up the test set, then calls walkSteps. Each
 * step goes through PrepareStepQueries, which copies that step's parameters from the per-run cache
 * m_parms into RunState::ParmQuery. A channel step starts a list or range loop; NextChannel and
 * advanceLoop supply the next channel each time the walk jumps back to the step after m_loopStep.
 * Any error is caught and passed to finishRun, and each clean-up call runs in its own
 * reportErrors, so one failure does not skip the others.
 */
#include "RunDriver.h"

#include "OmbusControl.h"
#include "PrintInfo.h"
#include "RunRecord.h"
#include "RunReports.h"
#include "RunState.h"
#include "RunWindow.h"
#include "TestSetRoutines.h"
#include "VeskUtils.h"

#include "Orvel/testprogram/data/ResultsStore.h"
#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"
#include "common/NumberText.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace vesk {

namespace {
// Catalogue ids read through RunState::Text for the dialogs and titles below.
constexpr int TextStopTesting = 13001;
constexpr int TitleStopTheTest = 13002;
constexpr int TextErrorOccurred = 13020;
constexpr int TextPassedZero = 13038;
constexpr int TextFailedZero = 13039;
constexpr int TextTestComplete = 13042;
constexpr int TextSeconds = 13043;
constexpr int TextDidNotComplete = 13044;
constexpr int TextStoppedByUser = 13045;
constexpr int TitleTestingAborted = 13046;
constexpr int TextTestAborted = 13047;
constexpr int TextKnownTestAbort = 13110;
constexpr int TextTestTime = 13510;
// Error number given to AppError when a channel value does not fit in qint16.
constexpr qint32 OverflowError = 6;

// Entries are kept as written, untrimmed; only their emptiness is judged after trimming, so "1,
// ,3," gives "1" and "3".
QStringList nonEmptyEntries(const QString &list)
{
    QStringList entries;
    for (const QString &entry : list.split(u','))
        if (!entry.trimmed().isEmpty())
            entries.append(entry);
    return entries;
}

// `text` as a channel number, rounded half to even; none when that lies
// outside the channel's 16 bits.
std::optional<qint16> channelNumber(const QString &text)
{
    // "2.5" gives 2, "3.5" gives 4 and "40000" gives none; the negated range test also rejects a
    // value that compares false both ways, such as NaN.
    const double number = num::RoundHalfEven(num::Val(text), 0);
    if (!(number >= -32768 && number <= 32767))
        return std::nullopt;
    return qint16(number);
}
} // namespace

RunDriver::RunDriver(RunState &state, RunWindow &window, Dialogs &dialogs, VeskUtils &utils,
                     OmbusControl &link, TestSetRoutines &testSet, ResultsStore &store)
    : m_state(state), m_window(window), m_dialogs(dialogs), m_utils(utils), m_link(link), m_testSet(testSet),
      m_store(store)
{
}

// ---------------------------------------------------------------- commands

void RunDriver::showError(const QString &description)
{
    // Joins the error-occurred text and the description with a space, in a critical box with only
    // an OK button.
    m_dialogs.messageBox(m_state.Text(TextErrorOccurred) + u' ' + description,
                         m_state.Text(TitleTestingAborted), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

// Only AppError and std::exception are caught; any other throw leaves this method. Each clean-up
// step gets its own call, so a failure in one does not skip the steps after it.
void RunDriver::reportErrors(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        showError(error.description());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
}

// A failing ClosePathLoss, for example, still lets the menus come back and the soft keys go off.
// m_running is cleared only after every clean-up step.
void RunDriver::cmdStartTest_Click()
{
    // The soft-key waits let the window's events run: a second press of Start
    // in one of them must not start a run inside the run.
    if (m_running)
        return;
    m_running = true;
    // A failed settings save is reported, and the run still starts.
    reportErrors([this] { m_window.SaveSettings(); });
    reportErrors([this] {
        m_window.ClearStatusBar();
        m_window.setRunLayout(true);
        EnableRunMenus(false);
        m_state.RunResults.Clear();
        if (m_state.MediaInfo)
            m_state.MediaInfo->ClearTextBox();
        // Pending events are processed once before the plan starts, after the window has been set
        // up for the run.
        EventWait::processPendingEvents();
        RunTestPlan();
    });
    reportErrors([this] { m_testSet.ClosePathLoss(); });
    reportErrors([this] { EnableRunMenus(true); });
    reportErrors([this] { m_state.RunSoftKeys.KeysOff(); });
    reportErrors([this] {
        m_window.setRunLayout(false);
        if (m_state.RunInfo)
            m_state.RunInfo->CloseInfo();
    });
    m_running = false;
}

void RunDriver::cmdAbortTest_Click()
{
    const Dialogs::Answer answer =
        m_dialogs.messageBox(m_state.Text(TextStopTesting), m_state.Text(TitleStopTheTest),
                             Dialogs::Buttons::YesNo, Dialogs::Icon::Question, 2);
    // A No leaves the flag as it is; RunTestPlan clears it at the start of every run.
    if (answer == Dialogs::Answer::Yes)
        m_state.StopRequested = VbTrue;
    EventWait::processPendingEvents();
}

// A run in progress keeps its own m_planTable, so a choice made here takes effect from the next
// run.
void RunDriver::cmbRunTestPlans_Click(const QString &planText)
{
    m_window.ClearStatusBar();
    m_state.setCurrentTestPlan(planText);
}

void RunDriver::EnableRunMenus(bool enable)
{
    if (enable)
        m_state.RunTabs.TabsOn();
    else
        m_state.RunTabs.TabsOff();
    m_window.setRunMenusEnabled(enable);
}

// ---------------------------------------------------------------- step kinds and channels

RunDriver::StepKind RunDriver::classifyStep(const QString &testName)
{
    // "Change Chan For" is tested inside "Change Chan" because any name holding the first also
    // holds the second: "Change Chan For 1-10" gives RangeChannel, "Change Chan List" gives
    // ListChannel. The match is case-sensitive with * wildcards.
    if (VeskUtils::Like(testName, QStringLiteral("*Change Chan*"), Qt::CaseSensitive))
        return VeskUtils::Like(testName, QStringLiteral("*Change Chan For*"), Qt::CaseSensitive)
                   ? StepKind::RangeChannel
                   : StepKind::ListChannel;
    if (VeskUtils::Like(testName, QStringLiteral("*Change Global Param*"), Qt::CaseSensitive) ||
        VeskUtils::Like(testName, QStringLiteral("*Handoff*"), Qt::CaseSensitive))
        return StepKind::LoopEnd;
    return StepKind::Test;
}

// The letters are tested in the order L, M, U and a later match overwrites an earlier one: "12LU"
// gives "U", "45" gives "W".
QString RunDriver::bandFromText(const QString &text)
{
    QString band = QStringLiteral("W");
    for (const QChar letter : {u'L', u'M', u'U'})
        if (text.contains(letter))
            band = letter;
    return band;
}

int RunDriver::channelListEntries(const QString &list)
{
    // An empty list still counts as one channel for the unit count; "1,2,,3" counts 3.
    return std::max<int>(1, nonEmptyEntries(list).size());
}

qint16 RunDriver::channelParameter(const QString &code)
{
    const QString value = m_utils.findParmText(code);
    const std::optional<qint16> channel = channelNumber(value);
    // The message names the parameter code, the current step and the text it holds.
    if (!channel)
        throw AppError(OverflowError, QStringLiteral("Overflow: the parameter \"%1\" of step %2 holds %3, "
                                                     "which is no channel number.")
                                          .arg(code)
                                          .arg(m_state.CurrentTestStep)
                                          .arg(value));
    return *channel;
}

RunDriver::ChannelRange RunDriver::channelRangeParameters()
{
    ChannelRange range;
    // Read in this order, so an error names the first of the three values that fails.
    range.start = channelParameter(QStringLiteral("*Start Chan"));
    range.stop = channelParameter(QStringLiteral("*Stop Chan"));
    range.step = channelParameter(QStringLiteral("*Step Chan"));
    // A step of 0 would never get anywhere.
    if (range.step == 0)
        range.step = 1;
    return range;
}

void RunDriver::NextChannel()
{
    RunState &s = m_state;
    // List mode takes the first entry and writes the rest back. For "10L,20M", the first call
    // gives channel 10 with band L and leaves "20M"; the next call gives 20 with band M and ends
    // the list. A list with no non-empty entry is parsed as a whole and ends at once.
    if (fromVbBool(s.ChannelListActive)) {
        QStringList entries = nonEmptyEntries(s.ChannelList);
        const QString entry = entries.isEmpty() ? s.ChannelList : entries.takeFirst();
        const std::optional<qint16> channel = channelNumber(entry);
        if (!channel)
            throw AppError(
                OverflowError,
                QStringLiteral("Overflow: the channel list entry \"%1\" is no channel number.").arg(entry));
        s.CurrentChannel = *channel;
        s.setChannelBand(bandFromText(entry));
        s.ChannelList = entries.join(u',');
        if (entries.isEmpty())
            s.ChannelListActive = VbFalse;
        return;
    }
    if (!fromVbBool(s.ChannelRangeActive))
        return;
    // First call of a range: it starts at RangeStart. A start without a band letter takes L when
    // the stop text has one.
    if (s.CurrentChannel == RunState::RangeNotStarted) {
        s.CurrentChannel = s.RangeStart;
        s.setChannelBand(bandFromText(m_utils.findParmText(QStringLiteral("*Start Chan"))));
        if (s.ChannelBand == QLatin1String("W")) {
            const QString stop = m_utils.findParmText(QStringLiteral("*Stop Chan"));
            if (stop.contains(u'L') || stop.contains(u'M') || stop.contains(u'U'))
                s.setChannelBand(QStringLiteral("L"));
        }
    } else {
        // The sum is formed in int and bounded, so it cannot wrap: 32760 plus 10 gives 32767.
        // Later calls cycle the band L, M, U, L; W stays W.
        s.CurrentChannel = qint16(qBound(-32768, s.CurrentChannel + s.RangeStep, 32767));
        if (s.ChannelBand == QLatin1String("L"))
            s.setChannelBand(QStringLiteral("M"));
        else if (s.ChannelBand == QLatin1String("M"))
            s.setChannelBand(QStringLiteral("U"));
        else if (s.ChannelBand == QLatin1String("U"))
            s.setChannelBand(QStringLiteral("L"));
    }
    // A channel at or past the stop is set to the stop itself, and the range ends. For start 1,
    // stop 10 and step 4, the calls give 1, 5, 9 and then 10. A start equal to the stop gives that
    // one channel.
    if ((s.RangeStep > 0 && s.CurrentChannel >= s.RangeStop) ||
        (s.RangeStep <= 0 && s.CurrentChannel <= s.RangeStop)) {
        s.CurrentChannel = s.RangeStop;
        s.ChannelRangeActive = VbFalse;
    }
}

bool RunDriver::loopActive() const
{
    return fromVbBool(m_state.ChannelListActive) || fromVbBool(m_state.ChannelRangeActive);
}

// The name goes through SelectChannelStandard and is stored back through the setter, which cuts it
// to TestNameWidth.
void RunDriver::advanceLoop()
{
    NextChannel();
    QString name = m_state.CurrentTestName;
    m_testSet.SelectChannelStandard(name);
    m_state.setCurrentTestName(name);
}

void RunDriver::readParms()
{
    // The plan's table name comes from m_planTable, so a plan chosen during the run is not read.
    const QString t = Database::quoteIdentifier(m_planTable);
    // The same query as for one step, over every step: the engine walks the
    // plan in the same order and keeps that order among equal code names, so
    // each step's rows come out as that step's own query would give them.
    const Database::Rows rows = m_state.AppDb.query(
        QStringLiteral("SELECT %1.\"Test Step\", \"Parm Names\".\"Code Name\", %1.\"Parm Value\", "
                       "\"Parm Names\".\"Parm Type\", \"Parm Names\".\"Parm Info\", %1.\"Parm ID\" "
                       "FROM \"Parm Names\" INNER JOIN %1 ON \"Parm Names\".\"Parm ID\" = %1.\"Parm ID\" "
                       "WHERE %1.\"Parm ID\" > 1 "
                       "ORDER BY \"Parm Names\".\"Code Name\" COLLATE NOCASE")
            .arg(t));
    PlanParms parms{rows.fields, {}};
    for (const QVariantList &row : rows.rows) {
        // A step that is empty or no whole number matches no step number, as
        // in the query.
        const QVariant &stepValue = row.at(0);
        bool isNumber = false;
        const int step = stepValue.toInt(&isNumber);
        // A stored 3.5, whose int conversion may still succeed as 3, is dropped by comparing its
        // double value with the int.
        if (!stepValue.isNull() && isNumber && stepValue.toDouble() == step)
            parms.byStep[step].append(row);
    }
    // Assigned only after every row is grouped; if the query throws, m_parms stays empty.
    m_parms = std::move(parms);
}

void RunDriver::PrepareStepQueries()
{
    m_state.CurrentTestPlan = m_state.CurrentTestPlan.trimmed();
    // Read at a run's first step: each run starts without them, and its plan
    // cannot change while it runs.
    if (!m_parms)
        readParms();
    Database::Rows rows;
    rows.fields = m_parms->fields;
    QList<int> taken;
    // Steps are taken in the order global-parameter step, current step, then 0, and a repeated
    // number is skipped. With both steps at 0, step 0's rows come once. A step without rows adds
    // an empty list.
    for (const int step : {int(m_state.GlobalParamStep), int(m_state.CurrentTestStep), 0}) {
        if (taken.contains(step))
            continue;
        taken.append(step);
        rows.rows += m_parms->byStep.value(step);
    }
    m_state.ParmQuery = std::move(rows);
}

// ---------------------------------------------------------------- the run

RunDriver::PlanSteps RunDriver::readSteps()
{
    const Database::Rows rows = m_state.AppDb.query(
        QStringLiteral("SELECT DISTINCT %1.\"Test Step\", \"Test Names\".\"Test Name\", %1.\"Test ID\", "
                       "\"Test Names\".\"Sub Name\" FROM \"Test Names\" INNER JOIN %1 "
                       "ON \"Test Names\".\"Test ID\" = %1.\"Test ID\" WHERE %1.\"Test Step\" > 0 "
                       "ORDER BY %1.\"Test Step\"")
            .arg(Database::quoteIdentifier(m_planTable)));
    // Looked up by number for every step the walk takes, so a long plan
    // costs the same per step at its end as at its start.
    PlanSteps steps;
    for (const QVariantList &row : rows.rows) {
        const int step = row.at(0).toInt();
        // Only the first row the query returns for a step number is kept.
        if (!steps.contains(step))
            steps.insert(step, {row.at(1).toString(), row.at(2).toInt()});
    }
    return steps;
}

// Walks steps 1, 2, … up to the first gap. A test step adds the current multiplier, and a loop end
// adds 1 and resets the multiplier to 1. For a range step 1..10 by 4 (multiplier 4), two tests, a
// Handoff and one more test, the count is 4+4+1+1 = 10, as the walk runs them. The first test or
// loop end that is not a global-parameter step gives firstName and firstId.
void RunDriver::countUnits(const PlanSteps &steps, QString &firstName, int &firstId)
{
    int multiplier = 1;
    bool haveFirst = false;
    for (int n = 1; steps.contains(n); ++n) {
        m_state.setCurrentTestName(steps.value(n).testName);
        const StepKind kind = classifyStep(m_state.CurrentTestName);
        if (kind == StepKind::Test || kind == StepKind::LoopEnd) {
            if (!haveFirst && !VeskUtils::Like(m_state.CurrentTestName,
                                               QStringLiteral("*Change Global Param*"), Qt::CaseSensitive)) {
                haveFirst = true;
                firstName = m_state.CurrentTestName;
                firstId = steps.value(n).testId;
            }
            if (kind == StepKind::LoopEnd) {
                m_unitCount += 1;
                multiplier = 1;
                // The walk runs this step before any later one and takes its
                // parameters as the globals from then on; the count looks up
                // the later channel steps the same way, so both agree.
                if (VeskUtils::Like(m_state.CurrentTestName, QStringLiteral("*Change Global Param*"),
                                    Qt::CaseSensitive))
                    m_state.GlobalParamStep = qint16(n);
            } else {
                m_unitCount += multiplier;
            }
            continue;
        }
        if (n == 1)
            m_state.FirstStep = VbFalse;
        // Loads this channel step's parameters so its channel values can be read. This leaves
        // CurrentTestStep moved, and RunTestPlan sets it again before the walk.
        m_state.CurrentTestStep = qint16(n);
        PrepareStepQueries();
        if (kind == StepKind::RangeChannel) {
            const ChannelRange range = channelRangeParameters();
            // For start 1, stop 10 and step 4: ceil(9/4)+1 = 4, the channels 1, 5, 9 and 10 that
            // NextChannel gives. The signs are dropped by abs.
            multiplier =
                int(std::ceil(std::abs(double(range.start) - range.stop) / std::abs(double(range.step)))) + 1;
        } else {
            multiplier = channelListEntries(m_utils.findParmText(QStringLiteral("Channel List")));
        }
    }
}

void RunDriver::runTest()
{
    PrepareStepQueries();
    // The generic failure handler runs only when one is set and the step is a generic failure
    // step.
    if (m_genericFailureStep && m_utils.isGenericFailureStep(m_state.CurrentTestName))
        m_genericFailureStep();
    else
        m_utils.RunSimulatedTestStep();
    EventWait::processPendingEvents();
    m_utils.CheckAbort();
    // The unit is counted after CheckAbort, which is where a stop request is checked.
    ++m_unitsDone;
    // The bar never overruns, should a plan still walk more units than counted.
    m_window.setProgressValue(std::min(m_unitsDone, std::max(m_unitCount, 1)));
}

void RunDriver::walkSteps(const PlanSteps &steps)
{
    RunState &s = m_state;
    // Starts at the step RunTestPlan set, which is 1.
    int n = s.CurrentTestStep;
    for (;;) {
        if (!steps.contains(n)) {
            // Past the last step: the plan ends unless a loop is still running, in which case it
            // takes the next channel and starts again after the loop's channel step.
            if (!loopActive())
                return;
            advanceLoop();
            n = m_loopStep + 1;
            continue;
        }
        s.setCurrentTestName(steps.value(n).testName);
        s.CurrentTestStep = qint16(n);
        PrepareStepQueries();
        switch (classifyStep(s.CurrentTestName)) {
        case StepKind::LoopEnd:
            // While a loop runs, a loop-end step only advances the channel and jumps back. After
            // the last channel the loop is inactive, so the step then runs once as a test.
            if (loopActive()) {
                advanceLoop();
                n = m_loopStep + 1;
                continue;
            }
            if (VeskUtils::Like(s.CurrentTestName, QStringLiteral("*Change Global Param*"),
                                Qt::CaseSensitive))
                s.GlobalParamStep = qint16(n);
            runTest();
            ++n;
            continue;
        case StepKind::RangeChannel:
        case StepKind::ListChannel:
            // Loops do not nest: a channel step inside a running loop closes it like a loop end.
            // Once that loop is finished, the same step starts its own loop.
            if (loopActive()) {
                advanceLoop();
                n = m_loopStep + 1;
                continue;
            }
            if (classifyStep(s.CurrentTestName) == StepKind::RangeChannel) {
                s.ChannelRangeActive = VbTrue;
                const ChannelRange range = channelRangeParameters();
                s.RangeStart = range.start;
                s.RangeStop = range.stop;
                qint16 step = range.step;
                // The step's sign follows the direction: start 10, stop 1 and step 4 give -4. When
                // start equals stop, the sign stays as read.
                if (s.RangeStart < s.RangeStop)
                    step = qint16(std::abs(step));
                else if (s.RangeStart > s.RangeStop)
                    step = qint16(-std::abs(step));
                s.RangeStep = step;
                // The sentinel makes the advanceLoop below give RangeStart as the first channel.
                s.CurrentChannel = RunState::RangeNotStarted;
            } else {
                s.ChannelListActive = VbTrue;
                s.ChannelList = m_utils.findParmText(QStringLiteral("Channel List"));
            }
            advanceLoop();
            // Set after the first advanceLoop; every later jump resumes at the step after this
            // one.
            m_loopStep = n;
            ++n;
            continue;
        case StepKind::Test:
            runTest();
            ++n;
            continue;
        }
    }
}

void RunDriver::RunTestPlan()
{
    RunState &s = m_state;
    s.GlobalParamStep = 0;
    s.CurrentChannel = RunState::RunStartChannel;
    s.ChannelListActive = VbFalse;
    s.ChannelRangeActive = VbFalse;
    s.CurrentTestStep = 1;
    s.StopRequested = VbFalse;
    s.TerminatedByError = VbFalse;
    s.CurrentTestPlan = s.CurrentTestPlan.trimmed();
    s.FirstStep = VbTrue;
    // Nothing of the last run may be stored with this one, however it ends.
    s.PassCount = 0;
    s.FailCount = 0;
    s.setPhoneESN(QString());
    s.TestSetModel.clear();
    s.TestSetFirmware.clear();
    s.TestSetSerial.clear();
    s.LastHeaderChannel = 0;
    m_planTable = s.CurrentTestPlan;
    // Read again for every run: the plan may have been edited since the last.
    m_parms.reset();
    m_unitCount = 0;
    m_unitsDone = 0;
    m_loopStep = 0;

    QString errorDescription;
    QString firstName;
    int firstId = 0;
    bool linkUsed = false;
    QElapsedTimer clock;
    // Started before the try so the elapsed time is defined even if counting fails; the restart
    // below times the run from after counting.
    clock.start();
    try {
        s.PassedTitle.Title(s.Text(TextPassedZero));
        s.FailedTitle.Title(s.Text(TextFailedZero));
        const PlanSteps steps = readSteps();
        // Counting changes the current step, test name and global-parameter step; they are set
        // again below before the walk.
        countUnits(steps, firstName, firstId);

        m_window.setProgressMaximum(std::max(m_unitCount, 1));
        m_window.setProgressValue(0);
        m_window.setProgressVisible(true);
        clock.restart();

        // linkUsed is set before OpenTestSet, so a failed open still gets CloseTestSet below.
        linkUsed = !fromVbBool(s.DemoMode) && !m_utils.isGenericFailureOnly(firstName, m_unitCount);
        if (linkUsed)
            m_link.OpenTestSet();

        s.PassCount = 0;
        s.FailCount = 0;
        s.PassedTitle.Title(s.Text(TextPassedZero));
        s.FailedTitle.Title(s.Text(TextFailedZero));

        // With both steps at 0, PrepareStepQueries gives only the plan's globals for
        // InitializeTestSet.
        s.GlobalParamStep = 0;
        s.CurrentTestStep = 0;
        PrepareStepQueries();
        m_testSet.InitializeTestSet(firstName, m_unitCount, firstId);
        s.CurrentTestStep = 1;
        walkSteps(steps);

        // The banner passes only when no test failed.
        if (m_window.showPassFailScreen())
            m_window.showBanner(s.FailCount < 1);
    } catch (const AppError &error) {
        errorDescription = error.description();
    } catch (const std::exception &error) {
        errorDescription = QString::fromLocal8Bit(error.what());
    }

    reportErrors([&] {
        // Milliseconds to seconds; firstName stays empty if counting failed before any test step.
        finishRun(errorDescription, double(clock.elapsed()) / 1000.0,
                  m_utils.isGenericFailureOnly(firstName, m_unitCount));
    });
    if (linkUsed)
        reportErrors([this] { m_link.CloseTestSet(); });
    reportErrors([this] { m_window.setProgressVisible(false); });
}

void RunDriver::finishRun(const QString &errorDescription, double elapsedSeconds, bool genericOnly)
{
    RunState &s = m_state;
    // A real error shows its box and the aborted title, then returns without saving or copying.
    // The known-abort text and blank descriptions fall through to the checks below.
    if (!errorDescription.trimmed().isEmpty() && errorDescription != s.Text(TextKnownTestAbort)) {
        showError(errorDescription);
        s.StatusTitle.Title(s.Text(TextTestAborted));
        EventWait::processPendingEvents();
        return;
    }
    // A user stop sets its title and returns: nothing is saved.
    if (fromVbBool(s.StopRequested)) {
        s.StatusTitle.Title(s.Text(TextStoppedByUser));
        return;
    }
    if (fromVbBool(s.TerminatedByError)) {
        s.StatusTitle.Title(s.Text(TextDidNotComplete));
    } else if (!genericOnly) {
        // Rounded half to even: 12.5 seconds shows 12 and 13.5 shows 14.
        const QString seconds = num::CStr(num::RoundHalfEven(elapsedSeconds, 0));
        const QString testTime = s.Text(TextTestTime) + seconds + u' ' + s.Text(TextSeconds);
        s.StatusTitle.Title(s.Text(TextTestComplete) + QStringLiteral("  ") + testTime);
        // The time becomes a result line, so it is stored with the run.
        m_utils.AddResultLines(QStringLiteral(" "), testTime);
    }

    if (!fromVbBool(s.TerminatedByError) || m_window.keepAbortedRuns()) {
        bool saved = false;
        // The store writes the run in one transaction: a failure stores
        // nothing, and the operator is told so.
        reportErrors([&] {
            // The run is stored under the plan it ran, whatever the plan list
            // shows by now.
            const QString chosen = std::exchange(s.CurrentTestPlan, m_planTable);
            try {
                m_store.SaveRunResults(RunRecord(s, m_window));
            } catch (...) {
                s.CurrentTestPlan = chosen;
                throw;
            }
            s.CurrentTestPlan = chosen;
            saved = true;
        });
        // Reports print only when SaveRunResults returned, and only when a reports object is set.
        if (saved && m_reports) {
            if (m_window.printSummary())
                reportErrors([this] { m_reports->PrintSummary(); });
            if (m_window.printResults())
                reportErrors([this] { m_reports->PrintResults(); });
        }
    }
    // Runs whether or not the save succeeded, but not after the early returns above.
    reportErrors([this] { m_window.CopyCustToQuery(); });
}

} // namespace vesk
