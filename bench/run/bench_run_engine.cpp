// The run's cost per step must stay flat however long the plan: a 2,000-step
// demonstration plan whose every step carries parameters, run in the station's
// own window (offscreen) and in the tests' stand-in window, with the steps'
// pauses taken away. Each step is timed by the main thread's CPU clock, so
// other programs on a shared machine slow the step without adding to it; the
// two windows take turns (each going first every other round) and the medians
// of the rounds are printed:
// the mean step of steps 2-201 against the mean step of the last 200 (goal:
// at most 1.1), and a step against writing the run's rows with SQLite through
// one prepared statement in one transaction. A single round of the stand-in
// window's ratio swings from about 0.5 to 1.8 (its steps are short, so a
// moment of other work weighs on a 200-step mean): over five rounds the median
// still moved between 0.86 and 1.04 from one invocation to the next, over 21
// it holds within 0.98 to 1.00 (about three minutes).
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_run_engine [--steps N] [--rounds N (21)] [--only window|rig]

#include "RunRig.h"
#include "SoftKeyHand.h"
#include "StationCopy.h"

#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"
#include "bench/BenchStats.h"
#include "bench/ResultRowsFloor.h"

#include "common/EventWait.h"
#include "common/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace vesk;
using namespace vesk::test;
using vesk::bench::median;
using vesk::bench::threadCpuMs;

namespace {

constexpr int Window = 200;
const QString PlanName = QStringLiteral("Long Plan");
// Tests of the sample station that carry parameters and limits.
constexpr qint16 TestsWithParameters[] = {5, 6, 7, 8, 9};

// Adds the plan as the editors make one: its table with its indexes, and
// each step with its test's parameters and limits.
void addLongPlan(const QString &database, int steps)
{
    ScriptedDialogs dialogs;
    BuildTestPlan store(dialogs, [](int id) { return QString::number(id); });
    store.Initialize(database);
    store.AddTestPlan(PlanName);
    if (store.DelAddFail() == VbTrue)
        qFatal("the plan could not be made: %s", qPrintable(dialogs.messages().join(u' ')));
    store.setCurrentTestPlanName(PlanName);
    {
        Database::Transaction fill(store.database());
        for (int i = 0; i < steps; ++i)
            store.AddTest(TestsWithParameters[i % std::size(TestsWithParameters)]);
        fill.commit();
    }
    store.CloseDb();
}

// The main thread's CPU time (ms) at the end of each step, the start of the run first.
struct StepEnds {
    QList<double> ends;
    void start() { ends = {threadCpuMs()}; }
    void stepDone() { ends << threadCpuMs(); }
    // Mean CPU time of `count` steps from step `first` (1 is the first step), in microseconds.
    double meanUs(int first, int count) const
    {
        return (ends.at(first + count - 1) - ends.at(first - 1)) / count * 1000;
    }
};

// The floor of a step: writing its row with SQLite, all the run's rows in one
// transaction through one prepared statement, into a results store of the
// station (its column limits included). Microseconds per row.
double sqliteRowUs(const QString &store, const QList<ResultLine> &lines)
{
    const QString connection = QStringLiteral("floor");
    double perRow = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(store);
        if (!db.open())
            qFatal("cannot open the floor's store");
        const double start = threadCpuMs();
        db.transaction();
        {
            bench::ResultRowInsert insert(db);
            for (const ResultLine &line : lines)
                insert.add(1, line);
        }
        db.commit();
        perRow = (threadCpuMs() - start) / std::max<qsizetype>(lines.size(), 1) * 1000;
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM TestResults"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return perRow;
}

QList<ResultLine> listLines(const ResultsList &list)
{
    QList<ResultLine> lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.line(i);
    return lines;
}

// One side's figures over the rounds.
struct Side {
    const char *name;
    std::vector<double> first, last, ratio, perRow;
    void add(const StepEnds &ends, int steps, double rowUs)
    {
        const double f = ends.meanUs(2, Window);
        const double l = ends.meanUs(steps - Window + 1, Window);
        first.push_back(f);
        last.push_back(l);
        ratio.push_back(l / f);
        perRow.push_back((f + l) / 2 / rowUs);
    }
    void print() const
    {
        if (first.empty())
            return;
        std::printf("  %-19s %9.1f us %9.1f us %7.2f (%.2f to %.2f) %10.1f\n", name, median(first),
                    median(last), median(ratio), *std::min_element(ratio.begin(), ratio.end()),
                    *std::max_element(ratio.begin(), ratio.end()), median(perRow));
    }
};

// The tests' stand-in window: the Run tab's controls alone, the rest faked.
class RigSide {
public:
    class TimedWindow : public FakeRunWindow {
    public:
        StepEnds ends;
        void setProgressValue(int value) override
        {
            FakeRunWindow::setProgressValue(value);
            if (value > 0)
                ends.stepDone();
        }
    };

    explicit RigSide(int steps) : m_steps(steps)
    {
        addLongPlan(rig.state.AppDb.path(), steps);
        rig.widgets.host.resize(1024, 600);
        rig.widgets.host.show(); // the list lays out and paints as it does on screen
    }
    StepEnds run()
    {
        window.ends.start();
        driver.cmbRunTestPlans_Click(PlanName);
        driver.cmdStartTest_Click();
        if (window.ends.ends.size() != m_steps + 1)
            qFatal("the rig's run did %lld steps, not %d", qlonglong(window.ends.ends.size() - 1), m_steps);
        return window.ends;
    }
    QList<ResultLine> lines() const { return listLines(rig.state.RunResults); }

    RunRig rig;
    TimedWindow window;
    RunDriver driver{rig.state, window, rig.dialogs, rig.utils, rig.link, rig.testSet, rig.store};

private:
    int m_steps;
};

// The station's own window on a copy of the sample station, with settings
// files of its own.
class WindowSide {
public:
    explicit WindowSide(int steps) : m_steps(steps)
    {
        addLongPlan(m_station.path(QStringLiteral("TestData/Orvel.mdb")), steps);
        const SettingsStore::Files settings{m_settings.filePath(QStringLiteral("machine.ini")),
                                            m_settings.filePath(QStringLiteral("user.ini"))};
        m_frame = std::make_unique<frmMDIVesk>(m_dialogs, m_station.root(), settings);
        if (!m_frame->mainForm().Form_Load())
            qFatal("the station did not start: %s", qPrintable(m_dialogs.messages().join(u' ')));
        m_frame->resize(1280, 800);
        m_frame->show();
        if (!QTest::qWaitForWindowExposed(m_frame.get()))
            qFatal("the window was never shown");
        // The demonstration waits for Continue before its first step; an
        // operator presses it, then leaves the run alone.
        QObject::connect(&m_hand, &QTimer::timeout, [this] { pressFirstSoftKey(*m_frame); });
        QObject::connect(m_frame->progressBar(), &QProgressBar::valueChanged, [this](int value) {
            if (value <= 0)
                return;
            m_ends.stepDone();
            m_hand.stop();
        });
    }
    StepEnds run()
    {
        auto *plans = m_frame->findChild<QComboBox *>(QStringLiteral("cmbRunTestPlans"));
        plans->setCurrentIndex(plans->findText(PlanName, Qt::MatchStartsWith));
        m_hand.start(2);
        m_ends.start();
        m_frame->findChild<QPushButton *>(QStringLiteral("cmdStartTest"))->click();
        if (m_ends.ends.size() != m_steps + 1)
            qFatal("the window's run did %lld steps, not %d: %s", qlonglong(m_ends.ends.size() - 1), m_steps,
                   qPrintable(m_dialogs.messages().join(u' ')));
        return m_ends;
    }
    QList<ResultLine> lines() const { return listLines(m_frame->mainForm().publics().RunResults); }

private:
    int m_steps;
    QTemporaryDir m_settings;
    StationCopy m_station;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<frmMDIVesk> m_frame;
    QTimer m_hand;
    StepEnds m_ends;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int steps = 2000;
    int rounds = 21;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--steps"))
            steps = std::max(2 * Window + 1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--only"))
            only = args.at(i + 1);
    }
    // The pauses go, the time-outs stay: every step is its own work alone.
    const ScopedTimeScale noPauses(1.0, 0.0);

    std::unique_ptr<WindowSide> window;
    std::unique_ptr<RigSide> rig;
    if (only != QLatin1String("rig"))
        window = std::make_unique<WindowSide>(steps);
    if (only != QLatin1String("window"))
        rig = std::make_unique<RigSide>(steps);
    // The floor writes into a copy of the station's empty results store.
    QTemporaryDir floorDir;
    const QString floorStore = floorDir.filePath(QStringLiteral("results.mdb"));
    QFile::copy(QStringLiteral(VESK_BUILT_STATION "/Results/results.mdb"), floorStore);
    QFile(floorStore).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    Side windowFigures{"window (offscreen)", {}, {}, {}, {}};
    Side rigFigures{"test rig", {}, {}, {}, {}};
    for (int round = 0; round < rounds; ++round)
        bench::inTurn(
            round,
            [&] {
                if (window)
                    windowFigures.add(window->run(), steps, sqliteRowUs(floorStore, window->lines()));
            },
            [&] {
                if (rig)
                    rigFigures.add(rig->run(), steps, sqliteRowUs(floorStore, rig->lines()));
            });
    std::printf("run over a %d-step plan, every step with parameters, pauses taken away;\n"
                "main-thread CPU per step, medians of %d rounds (the ratio's range in brackets)\n",
                steps, rounds);
    std::printf("  %-19s %12s %12s %7s %16s %10s\n", "", "steps 2-201", "last 200", "last/first", "",
                "step/row");
    windowFigures.print();
    rigFigures.print();
    std::printf("goal: last/first at most 1.10; step/row is a step against writing its row\n"
                "with SQLite (one prepared statement, one transaction)\n");
    return 0;
}
