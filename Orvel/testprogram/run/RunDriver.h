#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vesk {

class Dialogs;
class OmbusControl;
class ResultsStore;
class RunReports;
class RunWindow;
class TestSetRoutines;
class VeskUtils;
struct RunState;

// Takes a test plan from the Start button to the stored run: locks the window,
// counts the plan's units for the progress bar, opens the link unless the run
// is a demonstration or a generic-failure-only plan, has the test set set up,
// walks the steps with their channel loops, and at the end shows the banner
// and the end title, saves the run, prints the configured reports and closes
// the link. No error leaves it: each is reported and cleaned up after.
class RunDriver {
public:
    enum class StepKind { Test, ListChannel, RangeChannel, LoopEnd };

    RunDriver(RunState &state, RunWindow &window, Dialogs &dialogs, VeskUtils &utils, OmbusControl &link,
              TestSetRoutines &testSet, ResultsStore &store);

    // Optional: the reports printed after a saved run when the options ask.
    void setReports(RunReports *reports) { m_reports = reports; }
    // Optional: what the generic failure step does instead of the simulated
    // value (the window shows its failure record form there). It stops the
    // run through the stop request.
    void setGenericFailureStep(std::function<void()> step) { m_genericFailureStep = std::move(step); }

    // ---- the window's commands ----
    void cmdStartTest_Click();
    // Asks whether to stop; a Yes stops the run at its next check.
    void cmdAbortTest_Click();
    void cmbRunTestPlans_Click(const QString &planText);
    void EnableRunMenus(bool enable);
    // A run is in progress (the window must not close or start another).
    bool isRunning() const { return m_running; }

    // ---- the run ----
    void RunTestPlan();
    void NextChannel();
    // Gives the run state the parameters of the current step, of the
    // global-parameter step and of the plan's globals (step 0), each step's in
    // code name order. The plan's parameter rows are read once per run, so a
    // step's look-up costs the same at the end of a long plan as at its start.
    void PrepareStepQueries();

    // Progress of the last run: the units counted and the tests done.
    int unitCount() const { return m_unitCount; }
    int unitsDone() const { return m_unitsDone; }

    static StepKind classifyStep(const QString &testName);
    static QString bandFromText(const QString &text);
    // The channels a "Channel List" value gives; a stray "," adds none.
    static int channelListEntries(const QString &list);

private:
    // A step of the plan as the run reads it, by step number.
    struct PlanStep {
        QString testName;
        int testId = 0;
    };
    using PlanSteps = QHash<int, PlanStep>;
    PlanSteps readSteps();
    // Every parameter row of the running plan, by step, in the order the
    // plan's query gives them.
    struct PlanParms {
        QStringList fields;
        QHash<int, QList<QVariantList>> byStep;
    };
    void readParms();
    void countUnits(const PlanSteps &steps, QString &firstName, int &firstId);
    void walkSteps(const PlanSteps &steps);
    void runTest();
    void advanceLoop();
    bool loopActive() const;
    qint16 channelParameter(const QString &code);
    // The current step's channel range; a step of 0 reads as 1.
    struct ChannelRange {
        qint16 start = 0;
        qint16 stop = 0;
        qint16 step = 1;
    };
    ChannelRange channelRangeParameters();
    void finishRun(const QString &errorDescription, double elapsedSeconds, bool genericOnly);
    // Runs `action`; an error is told to the operator with its description.
    void reportErrors(const std::function<void()> &action);
    void showError(const QString &description);

    RunState &m_state;
    RunWindow &m_window;
    Dialogs &m_dialogs;
    VeskUtils &m_utils;
    OmbusControl &m_link;
    TestSetRoutines &m_testSet;
    ResultsStore &m_store;
    RunReports *m_reports = nullptr;
    std::function<void()> m_genericFailureStep;

    bool m_running = false;
    // The plan of the running run: a plan chosen meanwhile does not retarget it.
    QString m_planTable;
    std::optional<PlanParms> m_parms;
    int m_unitCount = 0;
    int m_unitsDone = 0;
    int m_loopStep = 0;
};

} // namespace vesk
