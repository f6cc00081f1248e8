// Time from starting a program to its first shown main window: the station
// program on a copy of the sample station whose results store holds
// 1,000,000 result rows, as a ratio to this program showing an empty window,
// which loads the same libraries as the station (Qt Multimedia, SQL,
// printing, serial ports...; goal: at most 2), and to a bare Qt program that
// shows one empty window (bench_bare_window, linked with Qt Widgets alone).
// Each is started as a process of its own, in turns, and ends as soon as its
// window is shown; the medians are compared.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_startup [rounds]

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"
#include "bench/BenchStats.h"
#include "bench/ResultsStoreFill.h"

#include "common/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace vesk;
using vesk::bench::childrenCpuMs;
using vesk::bench::makeResultsStore;
using vesk::bench::median;

namespace {

constexpr qint64 Runs = 3334;
constexpr qint64 LinesPerRun = 300;

// The sample station with a results store of Runs runs of LinesPerRun lines.
void makeStation(const QString &root)
{
    const QDir built(QStringLiteral(VESK_BUILT_STATION));
    for (const char *file : {"TestData/Orvel.mdb", "TestData/pathloss.mdb", "TestData/FailureCodes.mdb",
                             "Results/ResultsInfo.mdb"}) {
        const QString name = QString::fromLatin1(file);
        QDir(root).mkpath(QFileInfo(name).path());
        if (!QFile::copy(built.filePath(name), QDir(root).filePath(name)))
            qFatal("the built station has no %s", file);
    }
    makeResultsStore(QDir(root).filePath(QStringLiteral("Results/results.mdb")), Runs, LinesPerRun);
}

// The two programs measured: each shows its window and ends at once, so
// that neither pays for its shut-down.
// Where the station's time goes once its main function runs: the phases'
// ends in milliseconds since the application object was made.
struct Phases {
    QElapsedTimer clock;
    QList<double> ends;
    void mark() { ends.append(double(clock.nsecsElapsed()) / 1e6); }
};

[[noreturn]] void showAndEnd(QWidget &window, Phases *phases = nullptr, const QString &phaseFile = {})
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    if (phases && !phaseFile.isEmpty()) {
        phases->mark();
        QFile file(phaseFile);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            QStringList line;
            for (double end : phases->ends)
                line << QString::number(end, 'f', 2);
            file.write(line.join(u' ').toLatin1() + '\n');
        }
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

int bareProgram(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    showAndEnd(window);
}

int stationProgram(int argc, char *argv[], const QString &root, const QString &phaseFile)
{
    Phases phases;
    phases.clock.start();
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    phases.mark();
    // The settings files the measuring program named through the environment.
    const SettingsStore::Files settings{qEnvironmentVariable(SettingsStore::MachineFileVariable),
                                        qEnvironmentVariable(SettingsStore::UserFileVariable)};
    frmMDIVesk frame(dialogs, root, settings);
    phases.mark();
    if (!frame.mainForm().Form_Load())
        qFatal("start-up gave up on a database");
    phases.mark();
    showAndEnd(frame, &phases, phaseFile);
}

// One start of a program: its wall-clock time and its own CPU time, which
// other programs on a shared machine do not add to.
struct Start {
    QList<double> wall;
    QList<double> cpu;
    void run(const QString &program, const QStringList &arguments = {})
    {
        const double cpuBefore = childrenCpuMs();
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(program, arguments) != 0)
            qFatal("a measured program failed");
        wall.append(double(clock.nsecsElapsed()) / 1e6);
        cpu.append(childrenCpuMs() - cpuBefore);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--bare"))
        return bareProgram(argc, argv);
    if (mode == QLatin1String("--station") && argc > 2)
        return stationProgram(argc, argv, QString::fromLocal8Bit(argv[2]),
                              argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    qputenv(SettingsStore::MachineFileVariable,
            QFile::encodeName(dir.filePath(QStringLiteral("machine.ini"))));
    qputenv(SettingsStore::UserFileVariable, QFile::encodeName(dir.filePath(QStringLiteral("user.ini"))));
    std::printf("making a station with %lld result rows...\n", Runs * LinesPerRun);
    makeStation(dir.path());

    const QString self = QCoreApplication::applicationFilePath();
    const QString bareProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_bare_window"));
    const QString phaseFile = dir.filePath(QStringLiteral("phases.txt"));
    Start bare;
    Start linked;
    Start station;
    for (int round = 0; round < rounds; ++round) {
        // The three take turns going first, so a slow spell falls on all alike.
        for (int turn = 0; turn < 3; ++turn) {
            switch ((round + turn) % 3) {
            case 0: bare.run(bareProgram); break;
            case 1: linked.run(self, {QStringLiteral("--bare")}); break;
            default: station.run(self, {QStringLiteral("--station"), dir.path(), phaseFile});
            }
        }
    }
    const double bareMs = median(bare.wall);
    const double linkedMs = median(linked.wall);
    const double stationMs = median(station.wall);
    const double bareCpu = median(bare.cpu);
    const double linkedCpu = median(linked.cpu);
    const double stationCpu = median(station.cpu);
    std::printf("medians of %d rounds                     wall clock     CPU\n", rounds);
    std::printf("bare Qt program, window shown:         %8.1f ms %8.1f ms\n", bareMs, bareCpu);
    std::printf("station's libraries, empty window:     %8.1f ms %8.1f ms\n", linkedMs, linkedCpu);
    std::printf("station program, window shown:         %8.1f ms %8.1f ms\n", stationMs, stationCpu);
    std::printf("ratio station / same libraries' window: %7.2f    %8.2f    (goal: at most 2)\n",
                stationMs / linkedMs, stationCpu / linkedCpu);
    std::printf("ratio station / bare Qt program:       %8.2f    %8.2f\n", stationMs / bareMs,
                stationCpu / bareCpu);
    std::printf("ratio same libraries' window / bare Qt: %7.2f    %8.2f\n", linkedMs / bareMs,
                linkedCpu / bareCpu);

    // The station's phases, medians over the rounds.
    QFile phases(phaseFile);
    if (!phases.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("the station wrote no phases");
    QList<QList<double>> columns(4);
    for (const QByteArray &line : phases.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != columns.size())
            continue;
        for (int i = 0; i < columns.size(); ++i)
            columns[i].append(fields[i].toDouble());
    }
    const double made = median(columns[0]), built = median(columns[1]), loaded = median(columns[2]),
                 shown = median(columns[3]);
    std::printf(
        "station phases (ms, medians): before its main function %.1f, application object %.1f,\n"
        "  building the window %.1f, loading (databases, captions, settings) %.1f, first paint %.1f\n",
        stationMs - shown, made, built - made, loaded - built, shown - loaded);
    return 0;
}
