// The run engine's cost per step must stay flat however long the results list
// grows: a 2,000-step demonstration plan with the waits scaled down to their
// floor, timed per step over its first and its last 200 steps (less the time
// the step's scaled wait itself takes), and set against a bare loop that only
// appends the same rows to a list view.

#include "RunRig.h"

#include "common/EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>

using namespace vesk;
using namespace vesk::test;

namespace {

constexpr int Steps = 2000;
constexpr int Window = 200;
constexpr int MaxPowerTest = 5;

// Notes the time at which each step ended (the progress bar moves once a step).
class TimedWindow : public FakeRunWindow {
public:
    QElapsedTimer clock;
    QList<qint64> stepEnds;
    void setProgressValue(int value) override
    {
        FakeRunWindow::setProgressValue(value);
        if (value > 0)
            stepEnds << clock.nsecsElapsed();
    }
};

double meanNs(const QList<qint64> &ends, int first, int count)
{
    return double(ends.at(first + count - 1) - ends.at(first - 1)) / count;
}

// What the one-second wait of a simulated step costs at the smallest scale.
double waitFloorNs()
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Window; ++i)
        VeskUtils::Delay(1);
    return double(clock.nsecsElapsed()) / Window;
}

// The times at which each row of a bare append loop was in the shown list.
QList<qint64> bareAppendEnds()
{
    QTreeWidget list;
    list.setColumnCount(5);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.show();
    QList<qint64> ends;
    QElapsedTimer clock;
    clock.start();
    ends << 0;
    for (int i = 0; i < Steps; ++i) {
        auto *item = new QTreeWidgetItem(
            QStringList{QStringLiteral("CDMA Maximum RF Output Power"), QStringLiteral("57.34 Units    "),
                        QStringLiteral("0 Units"), QStringLiteral("80 Units"), QStringLiteral("Pass")});
        list.addTopLevelItem(item);
        list.scrollToItem(item);
        EventWait::processPendingEvents();
        ends << clock.nsecsElapsed();
    }
    return ends;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ScopedTimeScale shortWaits(1e-9); // every wait down to the event loop's 1 ms

    RunRig rig;
    TimedWindow window;
    rig.widgets.host.show(); // the list lays out as it does on screen
    RunDriver driver(rig.state, window, rig.dialogs, rig.utils, rig.link, rig.testSet, rig.store);
    rig.addPlan(QStringLiteral("Long"), QList<RunRig::Step>(Steps, RunRig::Step{MaxPowerTest, {}}));
    driver.cmbRunTestPlans_Click(QStringLiteral("Long"));
    window.clock.start();
    driver.cmdStartTest_Click();
    if (window.stepEnds.size() != Steps) {
        std::fprintf(stderr, "the run did %lld steps, not %d\n", qlonglong(window.stepEnds.size()), Steps);
        return 1;
    }

    const double floor = waitFloorNs();
    const double first = meanNs(window.stepEnds, 1, Window) - floor;
    const double last = meanNs(window.stepEnds, Steps - Window, Window) - floor;
    const QList<qint64> bareEnds = bareAppendEnds();
    const double bareFirst = meanNs(bareEnds, 1, Window);
    const double bareLast = meanNs(bareEnds, Steps - Window, Window);
    const double bare = (bareFirst + bareLast) / 2;
    std::printf("run engine, %d steps, the scaled wait of each step (%.1f us) taken off\n", Steps,
                floor / 1000);
    std::printf("  per step, steps 2-%d:        %10.1f us\n", Window + 1, first / 1000);
    std::printf("  per step, last %d steps:     %10.1f us\n", Window, last / 1000);
    std::printf("  last / first:                %10.2f (goal: at most 1.20)\n", last / first);
    std::printf("  bare list append, first %d:  %10.1f us\n", Window, bareFirst / 1000);
    std::printf("  bare list append, last %d:   %10.1f us (last / first %.2f)\n", Window, bareLast / 1000,
                bareLast / bareFirst);
    std::printf("  engine step / bare append:   %10.1f\n", (first + last) / 2 / bare);
    return 0;
}
