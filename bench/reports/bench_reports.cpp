// The summary report of the runs a two-field query selects, written as CSV
// from a results store of 1,000,000 result rows, against its floor: the same
// SELECT (the layout's columns, the formula's condition and values, the same
// Unicode text rule the database layer adds to every connection) run in this
// process on the same connection, its rows written as plain CSV lines. The
// counter report_to_floor is what the report's own work costs on top of
// finding and writing the rows (the median of the rounds' ratios of thread
// CPU time, which other programs on a shared machine do not inflate).
//
// The summary and the results report of 1,000 and 10,000 runs printed to a
// PDF file, against their floor: the same document laid out and printed once
// at the type size and column widths its fitting found, with no fitting (in
// the same pieces where it is too long for one layout). Printing works on a
// copy of the report, which it must not change, so the floor copies the
// fitted document too. print_to_floor is the median of the rounds' ratios of
// thread CPU time. Untimed, each round reads both PDF files back: as many
// pages as the floor's, more than one, the last numbered with their count
// and showing the last run's serial number.
//
// Compound searches over 100,000 runs of 10 lines (the printed store's
// values: dates over a year, one line in 17 failed, measured values from -20
// to 20 dBm written with their unit): what a summary or a results report
// selects for a formula, from translating it to reading the last row, with
// nothing else of the report. The time is the main thread's CPU time; the
// counter records is how many rows were found, the same on any build that
// finds the same runs.

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"
#include "Orvel/testprogram/ui/reports/FormulaTranslator.h"
#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"
#include "Orvel/testprogram/ui/reports/ReportLayout.h"
#include "bench/BenchStats.h"
#include "bench/ResultsStoreFill.h"
#include "tests/common/PdfReading.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <iterator>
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

constexpr qint64 PrintedLinesPerRun = 10;

// A store of `runs` runs of PrintedLinesPerRun lines whose values differ from
// run to run as a counter's do (names, phone and serial numbers, times,
// measured values), the serial number and plan padded as a run stores them.
QString makePrintedStore(const QString &folder, qint64 runs)
{
    const QString path = QDir(folder).filePath(QStringLiteral("results.mdb"));
    makeResultsStore(path, runs, PrintedLinesPerRun);
    Database db;
    db.open(path);
    Database::Transaction vary(db);
    db.execute(QStringLiteral(
        "UPDATE Summary SET "
        "FirstName = CASE RunID % 5 WHEN 0 THEN 'Maximiliana' WHEN 1 THEN 'Jean-Baptiste Emmanuel' "
        "WHEN 2 THEN 'Wolfgang' WHEN 3 THEN 'Annabelle' ELSE 'Sam' END, "
        "LastName = CASE RunID % 7 WHEN 0 THEN 'Vandersteen-Oppenheimer' WHEN 1 THEN 'Featherstonehaugh' "
        "WHEN 2 THEN 'Okonkwo' WHEN 3 THEN 'Lee' WHEN 4 THEN 'Dubois' WHEN 5 THEN 'Fitzgerald' "
        "ELSE 'Perkwin' END, "
        "PhoneSN = printf('%-20s', printf('%014X MEID', RunID * 2654435761 % 281474976710656)), "
        "PhoneNumber = printf('(%03d) 555-%04d', 200 + RunID % 700, RunID * 37 % 10000), "
        "PhoneModel = CASE RunID % 3 WHEN 0 THEN 'Zephyr 200 Plus Ultra' ELSE 'Zephyr 200' END, "
        "Date = date('2026-01-01', '+' || (RunID % 365) || ' days'), "
        "TestTime = printf('%02d:%02d:%02d', RunID % 24, RunID * 7 % 60, RunID * 13 % 60), "
        "TestPlan = printf('%-25s', CASE RunID % 4 WHEN 0 THEN 'Extended Receiver Check' "
        "WHEN 1 THEN 'Full Audio and Rho' WHEN 2 THEN 'Power Sweep' ELSE 'Quick Check' END), "
        "TotalPass = RunID % 13, TotalFail = RunID % 3, TSFW = 'A.01.02', "
        "TSSN = printf('US%05d', RunID % 40), "
        "OperatorName = CASE RunID % 4 WHEN 0 THEN 'Alexandra Konstantinopoulou' "
        "WHEN 1 THEN 'Bartholomew Okonkwo' WHEN 2 THEN 'Marie-Claire Dubois' ELSE 'Sam Lee' END, "
        "StoreID = CASE RunID % 3 WHEN 0 THEN 'Northgate Shopping Centre' "
        "WHEN 1 THEN 'Riverside Retail Park Unit 14' ELSE 'Main Street' END"));
    db.execute(QStringLiteral(
        "UPDATE TestResults SET "
        "Title = CASE ID % 4 WHEN 0 THEN 'Receiver Sensitivity, Channel ' || (ID % 1000) || ' Low' "
        "WHEN 1 THEN 'Transmitter Power Control Upper Limit' WHEN 2 THEN 'Rho' "
        "ELSE 'Audio Loopback Distortion' END, "
        "Measured = printf('% .2f dBm', (ID * 7919 % 4000) / 100.0 - 20), "
        "Pass = CASE WHEN ID % 17 = 0 THEN 'FAIL' ELSE 'Pass' END"));
    vary.commit();
    db.close();
    return path;
}

// A printer that writes the PDF file `path`, its page set up for `data`.
std::unique_ptr<QPrinter> pdfPrinter(const QString &path, const ReportData &data)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    ReportEngine::setUpPage(*printer, data);
    return printer;
}

// Why a printed PDF is not the report, `pages` pages long, that ends with
// `lastWord` on its last page; empty when it is.
QString printedWrong(const QString &pdf, int pages, const QString &lastWord)
{
    const int printed = test::pdfPageCount(pdf);
    if (printed != pages || printed < 2)
        return QStringLiteral("%1 has %2 pages, not %3").arg(pdf).arg(printed).arg(pages);
    const QString page = QString::number(printed);
    const QString last =
        QString::fromUtf8(test::toolOutput(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                                            QStringLiteral("-raw"), pdf, QStringLiteral("-")}))
            .trimmed();
    if (!last.contains(lastWord) || !last.endsWith(page))
        return QStringLiteral("the last page of %1 does not end the report: %2").arg(pdf, last.right(200));
    return {};
}

// Arguments: 0 for the summary or 1 for the results report, and the runs.
void BM_PrintToPdf(benchmark::State &state)
{
    const char *const layoutName = state.range(0) == 0 ? "summary" : "results";
    const qint64 runs = state.range(1);
    QTemporaryDir dir;
    Database db;
    db.open(makePrintedStore(dir.path(), runs), Database::Mode::ReadOnly);
    const ReportLayout layout = ReportLayout::load(QStringLiteral(VESK_STATION_DIR "/reports/") +
                                                   QLatin1String(layoutName) + QStringLiteral(".json"));
    const ReportData data = ReportData::select(db, layout, FormulaTranslator::Condition{});
    const std::unique_ptr<QTextDocument> report = ReportEngine::document(data);
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const QString floorPdf = dir.filePath(QStringLiteral("floor.pdf"));
    // The floor prints the document as the fitting leaves it.
    const std::unique_ptr<QTextDocument> fitted = ReportEngine::fitted(*report, *pdfPrinter(pdf, data));
    // The last run's serial number, on the last page of either report.
    const QString lastSerial =
        data.rows.constLast().at(data.headings.indexOf(QStringLiteral("Serial No."))).section(u' ', 0, 0);

    std::vector<double> reportMs;
    std::vector<double> floorMs;
    std::vector<double> ratios;
    int round = 0;
    for (auto _ : state) {
        QString refused; // why a side did not print every page
        double printed = 0;
        double floor = 0;
        bench::inTurn(
            round++,
            [&] {
                const std::unique_ptr<QPrinter> printer = pdfPrinter(pdf, data);
                const double start = bench::threadCpuMs();
                refused += ReportEngine::render(*report, *printer);
                printed = bench::threadCpuMs() - start;
            },
            [&] {
                const std::unique_ptr<QPrinter> printer = pdfPrinter(floorPdf, data);
                const double start = bench::threadCpuMs();
                const std::unique_ptr<QTextDocument> pages(fitted->clone());
                refused += ReportEngine::paint(*pages, *printer);
                floor = bench::threadCpuMs() - start;
            });
        state.PauseTiming();
        if (!refused.isEmpty()) {
            state.SkipWithError(qPrintable(refused));
            return;
        }
        const int pages = test::pdfPageCount(floorPdf);
        for (const QString &printedPdf : {pdf, floorPdf}) {
            if (const QString wrong = printedWrong(printedPdf, pages, lastSerial); !wrong.isEmpty()) {
                state.SkipWithError(qPrintable(wrong));
                return;
            }
        }
        state.counters["pages"] = pages;
        state.ResumeTiming();
        reportMs.push_back(printed);
        floorMs.push_back(floor);
        ratios.push_back(floor > 0 ? printed / floor : 0);
    }
    state.counters["rows"] = double(data.rows.size());
    state.counters["print_cpu_s"] = bench::median(reportMs) / 1e3;
    state.counters["floor_cpu_s"] = bench::median(floorMs) / 1e3;
    state.counters["print_to_floor"] = bench::median(ratios);
}

constexpr qint64 SearchedRuns = 100000;

struct CompoundSearch {
    const char *layout;
    const char *formula;
};

const CompoundSearch CompoundSearches[] = {
    {"summary", "{Summary.RunID} = 50000 AND {TestResults.Pass} = 'Pass'"},
    {"summary", "{TestResults.Pass} = 'FAIL' AND {Summary.Date} >= Date(2026,12,1)"},
    {"summary", "{Summary.FirstName} = 'Wolfgang' AND {TestResults.Measured} > 15"},
    {"summary", "{Summary.RunID} < 100 OR {TestResults.Measured} > 19.9"},
    {"results", "{TestResults.Measured} > 19.9"},
    {"results", "{Summary.RunID} >= 99990 AND {TestResults.Title} LIKE 'Rho*'"},
};

// One store for every search, made once.
const QString &searchedStore()
{
    static QTemporaryDir dir;
    static const QString path = makePrintedStore(dir.path(), SearchedRuns);
    return path;
}

// Argument: the index of the search in CompoundSearches.
void BM_CompoundSearch(benchmark::State &state)
{
    const CompoundSearch &search = CompoundSearches[state.range(0)];
    Database db;
    db.open(searchedStore(), Database::Mode::ReadOnly);
    const ReportLayout layout = ReportLayout::load(QStringLiteral(VESK_STATION_DIR "/reports/") +
                                                   QLatin1String(search.layout) + QStringLiteral(".json"));
    const auto scope = layout.kind == ReportLayout::Kind::Summary ? FormulaTranslator::Scope::Summary
                                                                  : FormulaTranslator::Scope::Results;
    int records = 0;
    for (auto _ : state) {
        const FormulaTranslator::Condition condition =
            FormulaTranslator::translate(QString::fromUtf8(search.formula), scope, QDate(2026, 12, 12));
        if (!condition.ok()) {
            state.SkipWithError(qPrintable(condition.error));
            return;
        }
        records = ReportData::select(db, layout, condition).recordCount();
    }
    state.SetLabel(QStringLiteral("%1: %2")
                       .arg(QLatin1String(search.layout), QString::fromUtf8(search.formula))
                       .toStdString());
    state.counters["records"] = records;
}

} // namespace

BENCHMARK(BM_CompoundSearch)
    ->ArgName("search")
    ->DenseRange(0, int(std::size(CompoundSearches)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SummaryReportAgainstItsQuery)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PrintToPdf)
    ->ArgNames({"results", "runs"})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PrintToPdf)
    ->ArgNames({"results", "runs"})
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts for printing
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
