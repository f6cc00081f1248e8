// The summary report of the runs a two-field query selects, written as CSV
// from a results store of 1,000,000 result rows, against its floor: the same
// SELECT (the layout's columns, the formula's condition and values, the same
// Unicode text rule the database layer adds to every connection) run in this
// process on the same connection, its rows written as plain CSV lines. The
// counter report_to_floor is what the report's own work costs on top of
// finding and writing the rows (the median of the rounds' ratios of thread
// CPU time, which other programs on a shared machine do not inflate).

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"
#include "Orvel/testprogram/ui/reports/FormulaTranslator.h"
#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"
#include "Orvel/testprogram/ui/reports/ReportLayout.h"
#include "bench/BenchStats.h"
#include "bench/ResultsStoreFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace vesk;
using vesk::bench::makeResultsStore;

namespace {

constexpr qint64 Runs = 3334;
constexpr qint64 LinesPerRun = 300;

const char *const Formula = "Uppercase({Summary.FirstName}) LIKE 'DOV*' AND {Summary.TotalPass}>=100";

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

// The floor: the report's own SELECT and its rows as CSV lines, nothing else.
// Returns the number of rows written.
int queryIntoCsv(Database &db, const QString &sql, const FormulaTranslator::Condition &condition,
                 const QString &path)
{
    const Database::Rows rows = db.query(sql, condition.values);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("the floor's CSV file cannot be written");
    for (const QVariantList &row : rows.rows) {
        QStringList cells;
        for (const QVariant &value : row) {
            QString cell = value.toString();
            cells << u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
        }
        out.write(cells.join(u',').toUtf8() + '\n');
    }
    return rows.size();
}

void BM_SummaryReportAgainstItsQuery(benchmark::State &state)
{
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

    // What the report itself runs: the same layout, formula and day.
    const ReportLayout layout = ReportLayout::load(dir.filePath(QStringLiteral("summary.json")));
    const FormulaTranslator::Condition condition =
        FormulaTranslator::translate(request.formula, FormulaTranslator::Scope::Summary, request.when.date());
    const QString sql = ReportData::selectSql(layout, condition);
    const QString floorOut = dir.filePath(QStringLiteral("floor.csv"));

    double floorSeconds = 0;
    std::vector<double> ratios;
    int records = 0;
    int floorRecords = 0;
    for (auto _ : state) {
        const double reportCpu = bench::threadCpuMs();
        const ReportOutcome outcome = engine.run(request);
        const double reportMs = bench::threadCpuMs() - reportCpu;

        state.PauseTiming();
        if (!outcome.errorText.isEmpty()) {
            state.SkipWithError(qPrintable(outcome.errorText));
            return;
        }
        records = outcome.recordCount;
        QFile::remove(outcome.writtenPath);
        QElapsedTimer floorTimer;
        floorTimer.start();
        const double floorCpu = bench::threadCpuMs();
        floorRecords = queryIntoCsv(db, sql, condition, floorOut);
        const double floorMs = bench::threadCpuMs() - floorCpu;
        floorSeconds += floorTimer.nsecsElapsed() / 1e9;
        QFile::remove(floorOut);
        ratios.push_back(floorMs > 0 ? reportMs / floorMs : 0);
        state.ResumeTiming();
    }
    if (floorRecords != records)
        state.SkipWithError("the floor did not find the rows the report found");
    state.counters["records"] = records;
    state.counters["rows_in_store"] = double(Runs * LinesPerRun);
    state.counters["floor_s"] = benchmark::Counter(floorSeconds, benchmark::Counter::kAvgIterations);
    state.counters["report_to_floor"] = ratios.empty() ? 0 : bench::median(ratios);
}

} // namespace

BENCHMARK(BM_SummaryReportAgainstItsQuery)->Unit(benchmark::kMillisecond)->Iterations(20);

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
