// The summary report of the runs a two-field query selects, written as CSV
// from a results store of 1,000,000 result rows, against the sqlite3 shell
// running the equivalent query into a CSV file. The goal is at most twice the
// shell's time (counter report_to_shell).

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"
#include "bench/ResultsStoreFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vesk;
using vesk::bench::makeResultsStore;

namespace {

constexpr qint64 Runs = 3334;
constexpr qint64 LinesPerRun = 300;

const char *const Formula = "Uppercase({Summary.FirstName}) LIKE 'DOV*' AND {Summary.TotalPass}>=100";
const char *const ShellQuery =
    "SELECT RunID, Date, TestTime, FirstName, LastName, PhoneNumber, PhoneModel, PhoneSN, TestPlan, "
    "TotalPass, TotalFail, TestAborted, OperatorName, StoreID FROM Summary "
    "WHERE upper(FirstName) GLOB 'DOV*' AND TotalPass >= 100 ORDER BY RunID;";

// A store of Runs runs of LinesPerRun lines, half of them Dovy's, with the
// summary layout beside it.
QString makeStore(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("results.mdb"));
    QFile::copy(QStringLiteral(VESK_STATION_DIR "/reports/summary.json"),
                QDir(folder).filePath("summary.json"));
    makeResultsStore(path, Runs, LinesPerRun);
    return path;
}

void BM_SummaryReportAgainstShell(benchmark::State &state)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString path = makeStore(dir.path());
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    ReportEngine engine(db);
    ReportRequest request;
    request.layout = QStringLiteral("summary");
    request.formula = QString::fromLatin1(Formula);
    request.destination = ReportRequest::File;
    request.exportCode = ExportTypes::CommaSeparatedValues;
    request.folder = dir.path();
    request.when = QDateTime(QDate(2026, 12, 12), QTime(12, 0));

    const QString shellOut = dir.filePath(QStringLiteral("shell.csv"));
    double reportSeconds = 0;
    double shellSeconds = 0;
    int records = 0;
    for (auto _ : state) {
        QElapsedTimer reportTimer;
        reportTimer.start();
        const ReportOutcome outcome = engine.run(request);
        reportSeconds += reportTimer.nsecsElapsed() / 1e9;

        state.PauseTiming();
        if (!outcome.errorText.isEmpty()) {
            state.SkipWithError(qPrintable(outcome.errorText));
            return;
        }
        records = outcome.recordCount;
        QFile::remove(outcome.writtenPath);
        QProcess process;
        process.setStandardOutputFile(shellOut);
        QElapsedTimer shellTimer;
        shellTimer.start();
        process.start(shell, {QStringLiteral("-readonly"), QStringLiteral("-csv"), QStringLiteral("-header"),
                              path, QString::fromLatin1(ShellQuery)});
        process.waitForFinished(-1);
        shellSeconds += shellTimer.nsecsElapsed() / 1e9;
        QFile::remove(shellOut);
        state.ResumeTiming();
    }
    state.counters["records"] = records;
    state.counters["rows_in_store"] = double(Runs * LinesPerRun);
    state.counters["shell_s"] = benchmark::Counter(shellSeconds, benchmark::Counter::kAvgIterations);
    state.counters["report_to_shell"] = shellSeconds > 0 ? reportSeconds / shellSeconds : 0;
}

} // namespace

BENCHMARK(BM_SummaryReportAgainstShell)->Unit(benchmark::kMillisecond)->Iterations(20);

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
