// Saving a 300-line run must cost the same whether the store holds a thousand
// runs or a million result rows; a 2,000-line save is measured against the
// same rows written through one prepared statement in one transaction (goal:
// at most 1.5 times); clearing a large store is measured against copying its
// file, the disk's floor for the backup the clear keeps; opening a store at
// start-up (its check, a trial save among it, its upgrade step and its run
// numbering) is timed on its own, on ten runs and on a million result rows,
// to compare versions of the program by and to show what the size adds.

#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "Orvel/testprogram/data/ResultsUpkeep.h"
#include "Orvel/testprogram/data/RunResultsSource.h"
#include "bench/ResultsStoreFill.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/ScriptedDialogs.h"

#include "bench/BenchStats.h"
#include "bench/ResultRowsFloor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vesk;
using vesk::bench::makeResultsStore;

namespace {

constexpr int LinesPerRun = 300;

class BenchRun : public RunResultsSource {
public:
    explicit BenchRun(int lines = LinesPerRun)
    {
        for (int i = 0; i < lines; ++i)
            m_lines << ResultLine{QStringLiteral("Step %1 Transmitter Power").arg(i),
                                  QStringLiteral(" 12.5"),
                                  QStringLiteral(" 10"),
                                  QStringLiteral(" 15"),
                                  QStringLiteral("Pass"),
                                  5};
    }
    QString phoneType() const override { return QStringLiteral("CDMA"); }
    QString customerInfo(int index) const override { return index == 1 ? QStringLiteral("Dovy") : QString(); }
    QString customerState() const override { return QStringLiteral("OR"); }
    QString phoneNumber() const override { return QStringLiteral("(555) 123-4567"); }
    QString altPhoneNumber() const override { return QString(); }
    bool doNotShowMeasuredValue() const override { return false; }
    bool doNotShowLimits() const override { return false; }
    QString phoneESN() const override { return QStringLiteral("8F3A21C0            "); }
    qint32 passCount() const override { return qint32(m_lines.size()); }
    qint32 failCount() const override { return 0; }
    QString testSetModel() const override { return QStringLiteral("ZR7361C"); }
    QString testSetFirmware() const override { return QStringLiteral("A.01.02"); }
    QString testSetSerial() const override { return QStringLiteral("US1234"); }
    bool terminatedByError() const override { return false; }
    int resultLineCount() const override { return int(m_lines.size()); }
    ResultLine resultLine(int index) const override { return m_lines.at(index); }

private:
    QList<ResultLine> m_lines;
};

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A results store of `runs` runs of `lines` lines each, made once per size and
// copied for every benchmark that changes it.
QString pristineStore(qint64 runs, qint64 lines, qint32 maxRecords)
{
    static QHash<QString, QString> made;
    const QString key = QStringLiteral("%1-%2-%3").arg(runs).arg(lines).arg(maxRecords);
    if (made.contains(key))
        return made.value(key);
    const QString path = workDir().filePath(QStringLiteral("pristine-%1.mdb").arg(key));
    makeResultsStore(path, runs, lines, maxRecords);
    made.insert(key, path);
    return path;
}

struct Station {
    explicit Station(const QString &pristine)
    {
        path = workDir().filePath(QStringLiteral("results.mdb"));
        QFile::remove(path);
        QFile::copy(pristine, path);
        publics.ResultPath = path;
        publics.ResultsDb.open(path);
        publics.CurrentTestPlan = QStringLiteral("Quick Check              ");
        publics.CurrentPhoneModel = QStringLiteral("Zephyr 200");
    }
    ~Station()
    {
        publics.ResultsDb.close();
        QFile::remove(path);
        QFile::remove(ResultsUpkeep::clearBackupPath(path));
    }

    QString path;
    DefPublics publics;
    std::unique_ptr<Lexdeck> catalogue = createCatalogue(QString::fromLatin1(LexdeckProgId));
    ScriptedDialogs dialogs;
};

// Saving into a store that keeps every run (no prune): the cost of the run itself.
void BM_SaveRun(benchmark::State &state, qint64 runs, qint64 lines)
{
    Station station(pristineStore(runs, lines, ResultsStore::MaxRecordsLimit));
    ResultsStore store(station.publics, *station.catalogue, station.dialogs);
    const BenchRun run;
    for (auto _ : state)
        store.SaveRunResults(run);
    state.counters["rows_in_store"] = double(runs * lines);
}

// Saving into a full store: every save prunes the oldest run and compacts the file.
void BM_SaveRunPruning(benchmark::State &state, qint64 runs, qint64 lines)
{
    Station station(pristineStore(runs, lines, qint32(runs)));
    ResultsStore store(station.publics, *station.catalogue, station.dialogs);
    const BenchRun run;
    for (auto _ : state)
        store.SaveRunResults(run);
    state.counters["rows_in_store"] = double(runs * lines);
}

// Clearing a store, with copying the same file timed beside it in every round
// for the ratio (goal: at most 2).
void BM_ClearAgainstCopy(benchmark::State &state, qint64 runs, qint64 lines)
{
    const QString pristine = pristineStore(runs, lines, ResultsStore::MaxRecordsLimit);
    const QString copyTarget = workDir().filePath(QStringLiteral("copy.mdb"));
    double clearSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile::remove(copyTarget);
            QElapsedTimer copyTimer;
            copyTimer.start();
            QFile::copy(pristine, copyTarget);
            copySeconds += copyTimer.nsecsElapsed() / 1e9;
            QFile::remove(copyTarget);
        }
        auto station = std::make_unique<Station>(pristine);
        ResultsUpkeep upkeep(station->publics, *station->catalogue, station->dialogs);
        station->dialogs.answerMessage(Dialogs::Answer::Yes);
        state.ResumeTiming();

        QElapsedTimer clearTimer;
        clearTimer.start();
        upkeep.ClearResultsDatabase();
        clearSeconds += clearTimer.nsecsElapsed() / 1e9;

        state.PauseTiming();
        if (station->dialogs.messages().size() != 1)
            state.SkipWithError("the clear reported an error");
        station.reset();
        state.ResumeTiming();
    }
    state.counters["rows_in_store"] = double(runs * lines);
    state.counters["copy_s"] = benchmark::Counter(copySeconds, benchmark::Counter::kAvgIterations);
    state.counters["clear_to_copy"] = copySeconds > 0 ? clearSeconds / copySeconds : 0;
}

// The least a save of `run` has to do: the same configuration update, summary
// row and result rows, each statement prepared once, in one transaction.
void savePreparedOnce(QSqlDatabase &db, const BenchRun &run, qint32 runId)
{
    auto check = [](bool ok, const QSqlQuery &q) {
        if (!ok)
            qFatal("the floor failed: %s", qPrintable(q.lastError().text()));
    };
    db.transaction();
    QSqlQuery config(db);
    check(config.prepare(
              QStringLiteral("UPDATE Configuration SET LastRecord = ?, FirstRecord = ? WHERE rowid = 1")),
          config);
    config.addBindValue(runId);
    config.addBindValue(1);
    check(config.exec(), config);
    QSqlQuery summary(db);
    check(summary.prepare(QStringLiteral(
              "INSERT INTO Summary (RunID, PhoneType, FirstName, LastName, Address1, Address2, City, State, "
              "Zip, PhoneSN, PhoneNumber, AltPhoneNum, PhoneModel, Extension, Comments, StoreID, "
              "OperatorName, Date, TestTime, TestPlan, TotalPass, TotalFail, TSModel, TSFW, TSSN, "
              "TestAborted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?, ?)")),
          summary);
    const QDateTime now = QDateTime::currentDateTime();
    for (const QVariant &value : QVariantList{runId,
                                              run.phoneType(),
                                              run.customerInfo(1),
                                              QVariant(),
                                              QVariant(),
                                              QVariant(),
                                              QVariant(),
                                              run.customerState(),
                                              QVariant(),
                                              run.phoneESN(),
                                              run.phoneNumber(),
                                              run.altPhoneNumber(),
                                              QStringLiteral("Zephyr 200"),
                                              QVariant(),
                                              QVariant(),
                                              QVariant(),
                                              QVariant(),
                                              now.date().toString(Qt::ISODate),
                                              now.time().toString(QStringLiteral("HH:mm:ss")),
                                              QStringLiteral("Quick Check              "),
                                              run.passCount(),
                                              run.failCount(),
                                              run.testSetModel(),
                                              run.testSetFirmware(),
                                              run.testSetSerial(),
                                              QStringLiteral("No")})
        summary.addBindValue(value);
    check(summary.exec(), summary);
    bench::ResultRowInsert lines(db);
    for (int i = 0; i < run.resultLineCount(); ++i)
        lines.add(runId, run.resultLine(i));
    db.commit();
}

// A 2,000-line save against its floor, each on its own copy of the same
// store, taking turns in every round; main-thread CPU time, medians.
void BM_Save2000AgainstPreparedOnce(benchmark::State &state)
{
    const QString pristine = pristineStore(1000, LinesPerRun, ResultsStore::MaxRecordsLimit);
    Station station(pristine);
    ResultsStore store(station.publics, *station.catalogue, station.dialogs);
    const QString floorPath = workDir().filePath(QStringLiteral("floor.mdb"));
    QFile::remove(floorPath);
    QFile::copy(pristine, floorPath);
    std::vector<double> saveMs, floorMs;
    {
        QSqlDatabase floor = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
        floor.setDatabaseName(floorPath);
        if (!floor.open())
            qFatal("cannot open the floor's store");
        const BenchRun run(2000);
        qint32 floorRunId = 1000;
        int round = 0;
        for (auto _ : state) {
            for (int turn = 0; turn < 2; ++turn) {
                const double start = vesk::bench::threadCpuMs();
                if ((round + turn) % 2 == 0) {
                    store.SaveRunResults(run);
                    saveMs.push_back(vesk::bench::threadCpuMs() - start);
                } else {
                    savePreparedOnce(floor, run, ++floorRunId);
                    floorMs.push_back(vesk::bench::threadCpuMs() - start);
                }
            }
            ++round;
        }
        floor.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("floor"));
    QFile::remove(floorPath);
    const double save = vesk::bench::median(saveMs), floor = vesk::bench::median(floorMs);
    state.counters["save_ms"] = save;
    state.counters["prepared_once_ms"] = floor;
    state.counters["save_to_floor"] = save / floor;
}

// Start-up's opening of a results store, main-thread CPU time, median: the
// same file every round, its pages in the system's cache after the first.
void BM_OpenResultsStore(benchmark::State &state, qint64 runs, qint64 lines)
{
    const QString path = workDir().filePath(QStringLiteral("opened.mdb"));
    QFile::remove(path);
    QFile::copy(pristineStore(runs, lines, ResultsStore::MaxRecordsLimit), path);
    const std::unique_ptr<Lexdeck> catalogue = createCatalogue(QString::fromLatin1(LexdeckProgId));
    DefPublics publics;
    publics.Catalogue = [&catalogue](int id) { return catalogue->LxdLoadString(id); };
    ScriptedDialogs dialogs;
    std::vector<double> openMs;
    for (auto _ : state) {
        publics.ResultPath = path;
        DatabaseOpener opener(publics, dialogs, QStringLiteral("Orvel"), workDir().path());
        const double start = vesk::bench::threadCpuMs();
        if (opener.OpenResultsDb() != DatabaseOpener::Outcome::Found)
            state.SkipWithError("the store was refused");
        openMs.push_back(vesk::bench::threadCpuMs() - start);
        publics.ResultsDb.close();
    }
    QFile::remove(path);
    state.counters["rows_in_store"] = double(runs * lines);
    state.counters["open_cpu_ms"] = vesk::bench::median(openMs);
}

} // namespace

// 1,000 runs of 300 lines, and 1,000,000 result rows (3,334 runs).
BENCHMARK_CAPTURE(BM_SaveRun, store_1000_runs, 1000, LinesPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveRun, store_1M_rows, 3334, LinesPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveRunPruning, full_store_1000_runs, 1000, LinesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// Goal: save_to_floor at most 1.5.
BENCHMARK(BM_Save2000AgainstPreparedOnce)->Unit(benchmark::kMillisecond)->Iterations(15);
// The same on a store of ten runs: what the store's size adds.
BENCHMARK_CAPTURE(BM_OpenResultsStore, store_10_runs, 10, LinesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_OpenResultsStore, store_1M_rows, 3334, LinesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_ClearAgainstCopy, store_1M_rows, 3334, LinesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
