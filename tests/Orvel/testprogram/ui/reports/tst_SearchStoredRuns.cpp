// Searches typed into the Report tab's fields or written as formulas, over
// stored runs: what the operator types finds the runs whatever the padding
// the save adds, the blanks typed, the letter case and the alphabet.

#include "ReportFixtures.h"
#include "tests/Orvel/testprogram/data/ResultsFixtures.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "Orvel/testprogram/ui/reports/QueryFields.h"
#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/FixedText.h"
#include "common/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vesk;
using namespace vesk::test;

namespace {

struct StoredRun {
    const char *plan;
    const char *esn; // as the run state holds it: the digits and " HEX"
    const char *first;
    const char *last;
    const char *city;
    const char *store;
    const char *operatorName;
    bool aborted;
    bool failed; // a step failed
};

// Four runs, saved one after the other as the station saves them.
const StoredRun Runs[] = {
    {"CDMA Quick Check", "DEMO1234 HEX", "Kyvo", "Müller", "São Paulo", "The Big Store", "Zoë", true, false},
    {"GSM Full Test", "ABC123 HEX", "José", "Perkwin", "Wendlin Lake", "A_B", "Ann", false, true},
    {"CDMA Quick Check", "987ABC123 HEX", "KYVO", "Strauß", "Ørsted", "Trasket XYX 55", "Dov", false, true},
    {"TDMA Check", "XYZ HEX", "Ann", "O'Brien", "Lake", "AxB", "Dov", false, false},
};

// The lines of each run, as the run lists them: a heading, two steps that
// pass, the failed step where the run has one, then a blank line and the
// test time, as a run ends. Only the steps have a verdict.
const QString Heading = QStringLiteral("#Analog Transmitter");
const QString Step1 = QStringLiteral("Step 1 RF Power");
const QString Step2 = QStringLiteral("Step 2 RF Power");
const QString FailedStep = QStringLiteral("Step 3 RF Power");
const QString BlankLine = QStringLiteral(" ");
const QString TestTime = QStringLiteral("Test Time 42 Seconds");

QList<ResultLine> linesOf(const StoredRun &stored)
{
    const auto step = [](const QString &title, const char *verdict) {
        return ResultLine{title,
                          QStringLiteral(" 1.5"),
                          QStringLiteral(" 0"),
                          QStringLiteral(" 1000"),
                          QString::fromLatin1(verdict),
                          5};
    };
    QList<ResultLine> lines{ResultLine{Heading, {}, {}, {}, {}, 0}, step(Step1, "Pass"), step(Step2, "Pass")};
    if (stored.failed)
        lines << step(FailedStep, "FAIL");
    lines << ResultLine{BlankLine, {}, {}, {}, {}, 0} << ResultLine{TestTime, {}, {}, {}, {}, 0};
    return lines;
}

// A report, previewed, of the runs a formula selects in a results file with
// the layouts beside it.
ReportOutcome report(Database &results, const QString &folder, const QString &layout, const QString &formula,
                     const QStringList &emptyPhoneTexts = {})
{
    ReportEngine engine(results, emptyPhoneTexts);
    ReportRequest request;
    request.layout = layout;
    request.formula = formula;
    request.folder = folder;
    request.when = QDateTime(QDate(2026, 12, 12), QTime(12, 0));
    return engine.run(request);
}

ReportOutcome summaryReport(Database &results, const QString &folder, const QString &formula,
                            const QStringList &emptyPhoneTexts = {})
{
    return report(results, folder, QStringLiteral("summary"), formula, emptyPhoneTexts);
}

// The rows a report shows for a formula: the summary's as run numbers, the
// results report's as "run: test title"; a refusal as "refused: " and the
// error text.
QStringList shownRows(Database &results, const QString &folder, const QString &layout, const QString &formula)
{
    const ReportOutcome outcome = report(results, folder, layout, formula);
    // A refusal shows in the comparison of rows, and the next row still runs.
    if (!outcome.errorText.isEmpty())
        return {QStringLiteral("refused: ") + outcome.errorText};
    if (outcome.recordCount == 0) // no matches: nothing shown
        return {};
    if (!outcome.data)
        return {QStringLiteral("no rows for %1 records").arg(outcome.recordCount)};
    const ReportData &data = *outcome.data;
    const qsizetype title = data.headings.indexOf(QStringLiteral("Test"));
    QStringList shown;
    for (int row = 0; row < data.recordCount(); ++row) {
        shown << (data.kind == ReportLayout::Kind::Results
                      ? QStringLiteral("%1: %2").arg(data.runIds.at(row)).arg(data.rows.at(row).at(title))
                      : QString::number(data.runIds.at(row)));
    }
    return shown;
}

// The runs of a results report's rows ("run: test title"), each once, in
// order; a refusal as it is.
QStringList runsOf(const QStringList &lines)
{
    QStringList runs;
    for (const QString &line : lines) {
        const QString run = line.startsWith(QLatin1String("refused: ")) ? line : line.section(u':', 0, 0);
        if (!runs.contains(run))
            runs << run;
    }
    return runs;
}

struct Station {
    QTemporaryDir dir;
    DefPublics publics;
    std::unique_ptr<Lexdeck> catalogue = createCatalogue(QStringLiteral("LexdeckProject.Lexdeck"));
    ScriptedDialogs dialogs;

    Station()
    {
        publics.ResultPath = makeResultsFile(dir.filePath(QStringLiteral("results.mdb")));
        copyReportLayouts(dir.path());
        publics.ResultsDb.open(publics.ResultPath);
        ResultsStore store(publics, *catalogue, dialogs);
        for (const StoredRun &stored : Runs) {
            // The run state holds the plan and the serial number at their fixed widths.
            publics.CurrentTestPlan = FixedText(QString::fromUtf8(stored.plan), 25);
            FakeRun run;
            run.lines = linesOf(stored);
            run.passes = 2;
            run.failures = stored.failed ? 1 : 0;
            run.esn = FixedText(QString::fromUtf8(stored.esn), 20);
            run.customer[1] = QString::fromUtf8(stored.first);
            run.customer[2] = QString::fromUtf8(stored.last);
            run.customer[5] = QString::fromUtf8(stored.city);
            run.customer[9] = QString::fromUtf8(stored.store);
            run.customer[10] = QString::fromUtf8(stored.operatorName);
            run.byError = stored.aborted;
            store.SaveRunResults(run, QDateTime(QDate(2026, 12, 7), QTime(10, 20, 30)));
        }
    }

    // The summary report's run count for a formula.
    int count(const QString &formula)
    {
        const ReportOutcome outcome = summaryReport(publics.ResultsDb, dir.path(), formula);
        if (!outcome.errorText.isEmpty())
            qWarning("%s", qPrintable(outcome.errorText));
        return outcome.errorText.isEmpty() ? outcome.recordCount : -1;
    }

    QStringList rows(const QString &layout, const QString &formula)
    {
        return shownRows(publics.ResultsDb, dir.path(), layout, formula);
    }
};

// The masked phone field's texts with nothing typed (the CDMA and GSM masks).
const QString EmptyCdmaPhone = QStringLiteral("(___) ___-____");
const QString EmptyGsmPhone = QStringLiteral("_______________");

// An empty results file, open, with the report layouts beside it.
struct EmptyResults {
    QTemporaryDir dir;
    Database db;

    EmptyResults()
    {
        db.open(makeResultsFile(dir.filePath(QStringLiteral("results.mdb"))));
        copyReportLayouts(dir.path());
    }
};

// Six runs whose first name, city and serial number hold the texts a search
// must tell apart: run 1 '', 2 blanks only, 3 " Bob", 4 "Bob ", 5 "DEMO1234
// HEX" and 6 Null (what the save stores for an empty customer field). Their
// phone numbers: 1 '', 2 blanks only, 3 the CDMA mask's empty text, 4 a
// number partly typed, 5 the GSM mask's empty text, 6 Null. Runs 1 to 5 have
// a date, a time and a pass count; run 6 has none of them.
struct BlankTexts : EmptyResults {
    BlankTexts()
    {
        const QVariantList texts{
            QStringLiteral(""),     QStringLiteral("   "),          QStringLiteral(" Bob"),
            QStringLiteral("Bob "), QStringLiteral("DEMO1234 HEX"), QVariant()};
        const QVariantList phones{QStringLiteral(""), QStringLiteral("   "),
                                  EmptyCdmaPhone,     QStringLiteral("(123) ___-____"),
                                  EmptyGsmPhone,      QVariant()};
        for (int run = 1; run <= texts.size(); ++run) {
            const bool counted = run < texts.size();
            db.execute(
                QStringLiteral("INSERT INTO Summary (RunID, FirstName, City, PhoneSN, PhoneNumber, Date, "
                               "TestTime, TotalPass, TotalFail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {run, texts.at(run - 1), texts.at(run - 1), texts.at(run - 1), phones.at(run - 1),
                 counted ? QVariant(QStringLiteral("2026-12-07")) : QVariant(),
                 counted ? QVariant(QStringLiteral("10:20:30")) : QVariant(),
                 counted ? QVariant(1) : QVariant()});
        }
    }

    // The runs the summary report shows for a formula, on a station whose
    // phone fields store those empty texts.
    QList<qint64> runs(const QString &formula)
    {
        const ReportOutcome outcome = summaryReport(db, dir.path(), formula, {EmptyCdmaPhone, EmptyGsmPhone});
        if (!outcome.errorText.isEmpty())
            qFatal("%s", qPrintable(outcome.errorText));
        return outcome.data ? outcome.data->runIds : QList<qint64>();
    }
};

// ReportStation's four runs and five more, whose lines tell one line that
// meets a whole formula from several lines that each meet a part of it:
//   run 5  Rhoda: a Rho line whose lower limit is .90 and a Tx Power line
//          whose lower limit is .94, both passed
//   run 6  Lena: Analog Frequency Error passed, Tx Power failed
//   run 7  Omar: Analog Frequency Error failed
//   run 8  Ivo: a generic failure record, one failure counted; its lines
//          (the phone's serial number, date code, repair order and failure
//          code) carry no verdict
//   run 9  Tess: Rx Level failed, was repeated and passed; the FAIL line
//          stays, no failure is counted
// Today is 2026-12-12; the dates: 1 12-07, 2 12-01, 3 2025-06-30, 4 12-10,
// 5 12-11, 6 12-02, 7 11-30, 8 12-12, 9 12-09.
struct RunLines : ReportStation {
    RunLines()
    {
        addRun(5, "Rhoda", "Lowe", "R5 HEX", "Big Store", "2026-12-11", "(123) 555-0505", 2, 0, "No",
               {{"Rho", " .95", " .90", " 1", "Pass"}, {"Tx Power", " 14", " .94", " 20", "Pass"}});
        addRun(6, "Lena", "Frey", "R6 HEX", "AxB", "2026-12-02", "(123) 555-0606", 1, 1, "No",
               {{"Analog Frequency Error", " 120", " -300", " 300", "Pass"},
                {"Tx Power", " 25", " 10", " 20", "FAIL"}});
        addRun(7, "Omar", "Sy", "R7 HEX", "AxB", "2026-11-30", "(123) 555-0707", 0, 1, "No",
               {{"Analog Frequency Error", " 450", " -300", " 300", "FAIL"}});
        addRun(8, "Ivo", "Kern", "R8 HEX", "AxB", "2026-12-12", "(123) 555-0808", 0, 1, "No",
               {{"Phone Serial number: 12345", "", "", "", ""},
                {"Manuf Date Code: 0412", "", "", "", ""},
                {"Repair Order Number: RO77", "", "", "", ""},
                {"No Power", "E12", "", "", ""}});
        addRun(9, "Tess", "Hart", "R9 HEX", "AxB", "2026-12-09", "(123) 555-0909", 1, 0, "No",
               {{"Rx Level", " -5", " 0", " 3", "FAIL"},
                {"Previous results will be discarded.", "", "", "", ""},
                {"Rx Level", " 1.5", " 0", " 3", "Pass"}});
    }
};

// One run whose lines are measured " .95", " 5 dBm", "-3 dBm", " 12",
// " 0 dBm" and "abc" (and a heading with none), and four more with one line
// each; the zip codes of runs 1 to 5 are "abc", "0", "5001", " 019" and none,
// and each run's pass count is its number.
struct NumbersInText : EmptyResults {
    static inline const QStringList Measured{QStringLiteral(" .95"),   QStringLiteral(" 5 dBm"),
                                             QStringLiteral("-3 dBm"), QStringLiteral(" 12"),
                                             QStringLiteral(" 0 dBm"), QStringLiteral("abc")};

    NumbersInText()
    {
        const QVariantList zips{QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("5001"),
                                QStringLiteral(" 019"), QVariant()};
        for (int run = 1; run <= 5; ++run) {
            db.execute(
                QStringLiteral("INSERT INTO Summary (RunID, Zip, Date, TestTime, TotalPass, TotalFail) "
                               "VALUES (?, ?, '2026-12-07', '10:20:30', ?, 0)"),
                {run, zips.at(run - 1), run});
        }
        addLine(1, QStringLiteral("Heading"), {});
        for (const QString &measured : Measured)
            addLine(1, QStringLiteral("Measured") + measured, measured);
        for (int run = 2; run <= 5; ++run)
            addLine(run, QStringLiteral("Test Time"), {});
    }

    void addLine(int run, const QString &title, const QString &measured)
    {
        db.execute(
            QStringLiteral("INSERT INTO TestResults (RunID, Title, Measured, TitleType) VALUES (?, ?, ?, 5)"),
            {run, title, measured.isNull() ? QVariant() : QVariant(measured)});
    }
};

// Five runs of one line each whose dates, times and cities a comparison
// with a text must tell apart:
//   run 1  2023-11-30  08:15:00  city "2023-11-30"
//   run 2  2024-03-02  09:30:00  city "2025"
//   run 3  2024-07-15  12:00:00  city "12"
//   run 4  2025-01-10  17:45:10  city "Lake"
//   run 5  no date, no time      city "2024"
struct DaysAndTimes : EmptyResults {
    DaysAndTimes()
    {
        const QVariantList dates{QStringLiteral("2023-11-30"), QStringLiteral("2024-03-02"),
                                 QStringLiteral("2024-07-15"), QStringLiteral("2025-01-10"), QVariant()};
        const QVariantList times{QStringLiteral("08:15:00"), QStringLiteral("09:30:00"),
                                 QStringLiteral("12:00:00"), QStringLiteral("17:45:10"), QVariant()};
        const QVariantList cities{QStringLiteral("2023-11-30"), QStringLiteral("2025"), QStringLiteral("12"),
                                  QStringLiteral("Lake"), QStringLiteral("2024")};
        for (int run = 1; run <= 5; ++run) {
            db.execute(
                QStringLiteral("INSERT INTO Summary (RunID, City, Date, TestTime, TotalPass, TotalFail) "
                               "VALUES (?, ?, ?, ?, 1, 0)"),
                {run, cities.at(run - 1), dates.at(run - 1), times.at(run - 1)});
            db.execute(QStringLiteral("INSERT INTO TestResults (RunID, Title, Measured, Pass, TitleType) "
                                      "VALUES (?, 'Rx Level', ' 1', 'Pass', 5)"),
                       {run});
        }
    }
};

} // namespace

class tst_SearchStoredRuns : public QObject {
    Q_OBJECT

private slots:
    void savedRunsAreStoredPadded();
    void resultLinesAreFoundByTheirVerdict_data();
    void resultLinesAreFoundByTheirVerdict();
    void summaryListsTheRunsOfTheListedLines_data();
    void summaryListsTheRunsOfTheListedLines();
    void everyExampleListsTheSameRunsInBothReports();
    void textComparedWithANumber_data();
    void textComparedWithANumber();
    void dateOrTimeComparedWithAText_data();
    void dateOrTimeComparedWithAText();
    void typedSearchFindsStoredRuns_data();
    void typedSearchFindsStoredRuns();
    void formulaFindsStoredRuns_data();
    void formulaFindsStoredRuns();
    void formulaTellsEmptyBlankAndNull_data();
    void formulaTellsEmptyBlankAndNull();
    void reportTabTellsEmptyBlankAndNull_data();
    void reportTabTellsEmptyBlankAndNull();
};

// What the tests below rely on: the save writes the plan and the serial
// number padded, and the search leaves the stored bytes as they are.
void tst_SearchStoredRuns::savedRunsAreStoredPadded()
{
    Station s;
    QCOMPARE(
        s.publics.ResultsDb.scalar(QStringLiteral("SELECT TestPlan FROM Summary WHERE RunID = 1")).toString(),
        QStringLiteral("CDMA Quick Check         "));
    QCOMPARE(
        s.publics.ResultsDb.scalar(QStringLiteral("SELECT PhoneSN FROM Summary WHERE RunID = 1")).toString(),
        QStringLiteral("DEMO1234 HEX        "));
    QCOMPARE(s.count(QStringLiteral("{Summary.TestPlan} = 'CDMA Quick Check'")), 2);
    QCOMPARE(
        s.publics.ResultsDb.scalar(QStringLiteral("SELECT TestPlan FROM Summary WHERE RunID = 1")).toString(),
        QStringLiteral("CDMA Quick Check         "));
}

// A heading, a blank line and the test time have no verdict (nor a measured
// value): "= ''" finds them and no other comparison does, so "<> 'Pass'"
// finds the failed steps and the runs that have one.
void tst_SearchStoredRuns::resultLinesAreFoundByTheirVerdict_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("runs");  // the summary report's
    QTest::addColumn<QStringList>("lines"); // the results report's, as "run: test title"

    const QStringList allRuns{"1", "2", "3", "4"};
    const auto lines = [](const QList<int> &runs, const QStringList &titles) {
        QStringList shown;
        for (const int run : runs) {
            for (const QString &title : titles)
                shown << QStringLiteral("%1: %2").arg(run).arg(title);
        }
        return shown;
    };
    const QList<int> every{1, 2, 3, 4};
    const QStringList failed = lines({2, 3}, {FailedStep});
    const QStringList verdicts = lines(every, {Step1, Step2}) + failed;
    const QStringList noVerdict = lines(every, {Heading, BlankLine, TestTime});

    QTest::newRow("<> 'Pass'") << QStringLiteral("{TestResults.Pass} <> 'Pass'") << QStringList{"2", "3"}
                               << failed;
    QTest::newRow("'Pass' <>") << QStringLiteral("'PASS' <> {TestResults.Pass}") << QStringList{"2", "3"}
                               << failed;
    QTest::newRow("= 'FAIL'") << QStringLiteral("{TestResults.Pass} = 'fail'") << QStringList{"2", "3"}
                              << failed;
    QTest::newRow("< 'Pass'") << QStringLiteral("{TestResults.Pass} < 'Pass'") << QStringList{"2", "3"}
                              << failed;
    QTest::newRow("<> 'FAIL'") << QStringLiteral("{TestResults.Pass} <> 'FAIL'") << allRuns
                               << lines(every, {Step1, Step2});
    QTest::newRow("= ''") << QStringLiteral("{TestResults.Pass} = ''") << allRuns << noVerdict;
    QTest::newRow("<> ''") << QStringLiteral("{TestResults.Pass} <> ''") << allRuns << verdicts;
    QTest::newRow("LIKE '*'") << QStringLiteral("{TestResults.Pass} LIKE '*'") << allRuns << verdicts;
    QTest::newRow("= '' OR <> ''") << QStringLiteral("{TestResults.Pass} = '' OR {TestResults.Pass} <> ''")
                                   << allRuns
                                   << lines(every, {Heading, Step1, Step2}) + failed +
                                          lines(every, {BlankLine, TestTime});
    QTest::newRow("blank measured value")
        << QStringLiteral("{TestResults.Measured} = ''") << allRuns << noVerdict;
    QTest::newRow("measured value as a number")
        << QStringLiteral("ToNumber({TestResults.Measured}) < 2") << allRuns << verdicts;
    QTest::newRow("blank title") << QStringLiteral("{TestResults.Title} = ''") << allRuns
                                 << lines(every, {BlankLine});
    QTest::newRow("any title") << QStringLiteral("{TestResults.Title} LIKE '*'") << allRuns
                               << lines(every, {Heading, Step1, Step2, TestTime}) + failed;
    QTest::newRow("failed, and a customer")
        << QStringLiteral("{TestResults.Pass} <> 'Pass' AND {Summary.FirstName} = 'José'") << QStringList{"2"}
        << lines({2}, {FailedStep});
    QTest::newRow("failed, or a heading")
        << QStringLiteral("{TestResults.Pass} = 'FAIL' OR {TestResults.Title} LIKE '#*'") << allRuns
        << lines(every, {Heading}) + failed;
}

void tst_SearchStoredRuns::resultLinesAreFoundByTheirVerdict()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, runs);
    QFETCH(QStringList, lines);
    Station s;
    QCOMPARE(s.rows(QStringLiteral("summary"), formula), runs);
    // Which lines: their order is not what this looks at.
    QStringList shown = s.rows(QStringLiteral("results"), formula);
    QStringList expected = lines;
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected);
}

// A summary report lists exactly the runs of the lines the results report
// lists for the same formula: a run whose one line, with the run's own
// fields, meets the whole formula. A formula of summary fields alone lists
// the runs that meet it.
void tst_SearchStoredRuns::summaryListsTheRunsOfTheListedLines_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("runs"); // the summary report's

    // The Report tab's own examples: the Rho line must have the limit, not
    // another line of the run (run 5).
    QTest::newRow("example: a Rho line's limit")
        << QStringLiteral("{TestResults.LowerLimit}='.94'  AND {TestResults.Title} LIKE 'Rho*'")
        << QStringList{"1", "3"};
    QTest::newRow("example: a failed line")
        << QStringLiteral("{TestResults.Pass}='FAIL'") << QStringList{"1", "2", "6", "7", "9"};
    // The failed line must be the Analog Frequency Error line (not run 6).
    QTest::newRow("the named line failed")
        << QStringLiteral("{TestResults.Pass} = 'FAIL' AND {TestResults.Title} = 'Analog Frequency Error'")
        << QStringList{"7"};
    QTest::newRow("the named line failed, named first")
        << QStringLiteral("{TestResults.Title} = 'Tx Power' AND {TestResults.Pass} <> 'Pass'")
        << QStringList{"2", "6"};
    QTest::newRow("a line's value and another of its columns")
        << QStringLiteral("{TestResults.Measured} > 20 AND {TestResults.Title} = 'Tx Power'")
        << QStringList{"2", "6"};
    // Failed runs: a generic failure record counts a failure and its lines
    // carry no verdict (run 8); a step repeated until it passed keeps its
    // FAIL line and counts none (run 9). The count says which runs failed.
    QTest::newRow("failed runs by their count")
        << QStringLiteral("{Summary.TotalFail} > 0") << QStringList{"1", "2", "6", "7", "8"};
    QTest::newRow("lines not passed")
        << QStringLiteral("{TestResults.Pass} <> 'Pass'") << QStringList{"1", "2", "6", "7", "9"};
    QTest::newRow("a line without a verdict")
        << QStringLiteral("{TestResults.Pass} = ''") << QStringList{"8", "9"};
    QTest::newRow("a line without a verdict, in a failed run")
        << QStringLiteral("{TestResults.Pass} = '' AND {Summary.TotalFail} > 0") << QStringList{"8"};
    // A summary field and a result field together.
    QTest::newRow("a store and a failed line")
        << QStringLiteral("{Summary.StoreID} = 'Big Store' AND {TestResults.Pass} = 'FAIL'")
        << QStringList{"2"};
    QTest::newRow("a name or a failed line")
        << QStringLiteral("{Summary.FirstName} = 'Rhoda' OR {TestResults.Pass} = 'FAIL'")
        << QStringList{"1", "2", "5", "6", "7", "9"};
    QTest::newRow("a failed line or a name")
        << QStringLiteral("{TestResults.Pass} = 'FAIL' OR {Summary.FirstName} = 'Rhoda'")
        << QStringList{"1", "2", "5", "6", "7", "9"};
    QTest::newRow("a Rho line in a run without failures")
        << QStringLiteral("{TestResults.Title} LIKE 'Rho*' AND {Summary.TotalFail} = 0")
        << QStringList{"3", "5"};
    QTest::newRow("a line of the run's own number")
        << QStringLiteral("{TestResults.RunID} = 3") << QStringList{"3"};
    QTest::newRow("a blank verdict or a failure code")
        << QStringLiteral("{TestResults.Pass} = 'FAIL' OR {TestResults.Title} = 'No Power'")
        << QStringList{"1", "2", "6", "7", "8", "9"};
    // AND binds before OR; parentheses first.
    QTest::newRow("AND before OR") << QStringLiteral(
                                          "{TestResults.Title} = 'Rho' OR {TestResults.Title} = 'Audio' AND "
                                          "{TestResults.Pass} = 'Pass'")
                                   << QStringList{"1", "3", "5"};
    QTest::newRow("parentheses first")
        << QStringLiteral("({TestResults.Title} = 'Rho' OR {TestResults.Title} = 'Audio') AND "
                          "{TestResults.Pass} = 'Pass'")
        << QStringList{"3", "5"};
    QTest::newRow("AND before OR, across the tables")
        << QStringLiteral("{Summary.LastName} = 'O''Brien' OR {Summary.FirstName} = 'Kyvo' AND "
                          "{TestResults.Pass} = 'FAIL'")
        << QStringList{"2", "4"};
    QTest::newRow("parentheses first, across the tables")
        << QStringLiteral("({Summary.LastName} = 'O''Brien' OR {Summary.FirstName} = 'Kyvo') AND "
                          "{TestResults.Pass} = 'FAIL'")
        << QStringList{"2"};
    QTest::newRow("blanks and nested parentheses")
        << QStringLiteral("  ( ( {TestResults.Pass}='FAIL' )AND({Summary.TotalPass}>=1 ) )  ")
        << QStringList{"1", "2", "6", "9"};
    // Summary fields alone.
    QTest::newRow("every run") << QStringLiteral("   ")
                               << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("a count") << QStringLiteral("{Summary.TotalPass} >= 2") << QStringList{"1", "3", "5"};
    QTest::newRow("a count, value first")
        << QStringLiteral("1 <= {Summary.TotalFail}") << QStringList{"1", "2", "6", "7", "8"};
    QTest::newRow("from the last seven days' first day")
        << QStringLiteral("{Summary.Date}   >    Last7Days ") << QStringList{"1", "4", "5", "8", "9"};
    QTest::newRow("before the last seven days")
        << QStringLiteral("{Summary.Date} < Last7Days") << QStringList{"2", "3", "6", "7"};
    QTest::newRow("within the year to date") << QStringLiteral("{Summary.Date} = YearToDate")
                                             << QStringList{"1", "2", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("the year to date first") << QStringLiteral("YearToDate < {Summary.Date}")
                                            << QStringList{"1", "2", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("a day") << QStringLiteral("{Summary.Date} = Date(2026,12,7)") << QStringList{"1"};
    // A run's own fields and its lines' in one AND: a run is listed when one
    // of its lines meets the line's terms and the run the run's own, in any
    // order, with its values bound where they were typed.
    QTest::newRow("a run's number and a passed line")
        << QStringLiteral("{Summary.RunID} = 6 AND {TestResults.Pass} = 'Pass'") << QStringList{"6"};
    QTest::newRow("a run's number and a passed line it does not have")
        << QStringLiteral("{Summary.RunID} = 7 AND {TestResults.Pass} = 'Pass'") << QStringList{};
    QTest::newRow("a line's title, then a name")
        << QStringLiteral("{TestResults.Title} = 'Tx Power' AND {Summary.FirstName} = 'Lena'")
        << QStringList{"6"};
    QTest::newRow("a failed line from a day on")
        << QStringLiteral("{TestResults.Pass} = 'FAIL' AND {Summary.Date} >= Date(2026,12,2)")
        << QStringList{"1", "6", "9"};
    QTest::newRow("the last seven days, a line's title and a failure count")
        << QStringLiteral("{Summary.Date} = Last7Days AND {TestResults.Title} = 'Tx Power' AND "
                          "{Summary.TotalFail} > 0")
        << QStringList{"1"};
    QTest::newRow("a run's fields around two terms of one line")
        << QStringLiteral("{Summary.StoreID} = 'AxB' AND {TestResults.Pass} = 'Pass' AND {Summary.RunID} "
                          "< 9 AND {TestResults.Title} = 'Analog Frequency Error'")
        << QStringList{"6"};
    QTest::newRow("a run's number and a line or a name")
        << QStringLiteral("{Summary.RunID} >= 5 AND ({TestResults.Pass} = 'FAIL' OR {Summary.FirstName} = "
                          "'Rhoda')")
        << QStringList{"5", "6", "7", "9"};
    QTest::newRow("a run's fields in parentheses, and a line")
        << QStringLiteral(
               "(({Summary.TotalFail} = 1 AND {Summary.RunID} > 5) AND {TestResults.Measured} > 100)")
        << QStringList{"6", "7"};
    QTest::newRow("an OR at the top, a run's number on each side")
        << QStringLiteral("{Summary.RunID} = 8 AND {TestResults.Title} = 'No Power' OR {Summary.RunID} = 2 "
                          "AND {TestResults.Pass} = 'FAIL'")
        << QStringList{"2", "8"};
}

void tst_SearchStoredRuns::summaryListsTheRunsOfTheListedLines()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, runs);
    RunLines s;
    const QStringList summary = shownRows(s.db, s.folder(), QStringLiteral("summary"), formula);
    QCOMPARE(summary, runs);
    QCOMPARE(runsOf(shownRows(s.db, s.folder(), QStringLiteral("results"), formula)), summary);
}

// The Report tab's example formulas, as the list inserts them: both reports
// refuse the same ones, and list the same runs for the rest.
void tst_SearchStoredRuns::everyExampleListsTheSameRunsInBothReports()
{
    RunLines s;
    for (const QString &example : QueryFields::queryExamples()) {
        const QStringList summary = shownRows(s.db, s.folder(), QStringLiteral("summary"), example);
        QVERIFY2(runsOf(shownRows(s.db, s.folder(), QStringLiteral("results"), example)) == summary,
                 qPrintable(example));
    }
}

// A text compared with a number is read as the number it begins with; a
// text that begins with none (blank, "abc") is found by no comparison. A
// date or a time of day compared with a number is refused.
void tst_SearchStoredRuns::textComparedWithANumber_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("runs");  // the summary report's
    QTest::addColumn<QStringList>("lines"); // the results report's, as "run: test title"
    QTest::addColumn<QString>("refusal");   // what both reports are refused with, if they are

    const auto runs = [](const QList<int> &which) {
        QStringList shown;
        for (const int run : which)
            shown << QString::number(run);
        return shown;
    };
    // Run 1's measured lines: 0 " .95", 1 " 5 dBm", 2 "-3 dBm", 3 " 12", 4 " 0 dBm", 5 "abc".
    const auto measured = [](const QList<int> &which) {
        QStringList shown;
        for (const int i : which)
            shown << QStringLiteral("1: Measured") + NumbersInText::Measured.at(i);
        return shown;
    };
    const QStringList run1 = QStringList{"1: Heading"} + measured({0, 1, 2, 3, 4, 5});
    // The one line of each of runs 2 to 5.
    const auto timeLines = [](const QList<int> &which) {
        QStringList shown;
        for (const int run : which)
            shown << QStringLiteral("%1: Test Time").arg(run);
        return shown;
    };
    const QStringList none;

    QTest::newRow("measured > 3") << QStringLiteral("{TestResults.Measured} > 3") << runs({1})
                                  << measured({1, 3}) << QString();
    QTest::newRow("measured < 1") << QStringLiteral("{TestResults.Measured} < 1") << runs({1})
                                  << measured({0, 2, 4}) << QString();
    QTest::newRow("measured = 5") << QStringLiteral("{TestResults.Measured} = 5") << runs({1})
                                  << measured({1}) << QString();
    QTest::newRow("measured = 5.0") << QStringLiteral("{TestResults.Measured} = 5.0") << runs({1})
                                    << measured({1}) << QString();
    QTest::newRow("measured >= -3") << QStringLiteral("{TestResults.Measured} >= -3") << runs({1})
                                    << measured({0, 1, 2, 3, 4}) << QString();
    QTest::newRow("measured <> 5") << QStringLiteral("{TestResults.Measured} <> 5") << runs({1})
                                   << measured({0, 2, 3, 4}) << QString();
    QTest::newRow("number first") << QStringLiteral("3 < {TestResults.Measured}") << runs({1})
                                  << measured({1, 3}) << QString();
    QTest::newRow("measured > 100") << QStringLiteral("{TestResults.Measured} > 100") << none << none
                                    << QString();
    QTest::newRow("number of measured > 3") << QStringLiteral("ToNumber({TestResults.Measured}) > 3")
                                            << runs({1}) << measured({1, 3}) << QString();
    QTest::newRow("number of measured = 0")
        << QStringLiteral("ToNumber({TestResults.Measured}) = 0") << runs({1}) << measured({4}) << QString();
    QTest::newRow("number of measured = ''")
        << QStringLiteral("ToNumber({TestResults.Measured}) = ''") << none << none << QString();
    QTest::newRow("upper case of measured > 3") << QStringLiteral("UpperCase({TestResults.Measured}) > 3")
                                                << runs({1}) << measured({1, 3}) << QString();
    // A number typed as a text is a text, and texts compare as texts.
    QTest::newRow("measured > '3', as texts")
        << QStringLiteral("{TestResults.Measured} > '3'") << runs({1}) << measured({1, 5}) << QString();
    // Zip codes: 1 "abc", 2 "0", 3 "5001", 4 " 019", 5 none.
    QTest::newRow("zip > 5000") << QStringLiteral("{Summary.Zip} > 5000") << runs({3}) << timeLines({3})
                                << QString();
    QTest::newRow("zip < 100") << QStringLiteral("{Summary.Zip} < 100") << runs({2, 4}) << timeLines({2, 4})
                               << QString();
    QTest::newRow("zip = 19") << QStringLiteral("{Summary.Zip} = 19") << runs({4}) << timeLines({4})
                              << QString();
    QTest::newRow("zip <> 0") << QStringLiteral("{Summary.Zip} <> 0") << runs({3, 4}) << timeLines({3, 4})
                              << QString();
    QTest::newRow("number of a zip >= 0") << QStringLiteral("ToNumber({Summary.Zip}) >= 0") << runs({2, 3, 4})
                                          << timeLines({2, 3, 4}) << QString();
    // A count against a text: the text's number.
    QTest::newRow("count = ' 3 '") << QStringLiteral("{Summary.TotalPass} = ' 3 '") << runs({3})
                                   << timeLines({3}) << QString();
    QTest::newRow("count <> ''") << QStringLiteral("{Summary.TotalPass} <> ''") << none << none << QString();
    QTest::newRow("count = 'abc'") << QStringLiteral("{Summary.TotalPass} = 'abc'") << none << none
                                   << QString();
    QTest::newRow("count > ToNumber('abc')")
        << QStringLiteral("{Summary.TotalPass} > ToNumber('abc')") << none << none << QString();
    QTest::newRow("count < ToNumber(' 2.5 V')") << QStringLiteral("{Summary.TotalPass} < ToNumber(' 2.5 V')")
                                                << runs({1, 2}) << run1 + timeLines({2}) << QString();
    QTest::newRow("run number = a zip")
        << QStringLiteral("{Summary.RunID} = {Summary.Zip}") << none << none << QString();
    QTest::newRow("upper case of a count = '3'")
        << QStringLiteral("UpperCase({Summary.TotalPass}) = '3'") << runs({3}) << timeLines({3}) << QString();
    // The case of a typed text is a typed text: '' still asks for a blank.
    QTest::newRow("zip = ''") << QStringLiteral("{Summary.Zip} = ''") << runs({5}) << timeLines({5})
                              << QString();
    QTest::newRow("zip = UpperCase('')")
        << QStringLiteral("{Summary.Zip} = UpperCase('')") << runs({5}) << timeLines({5}) << QString();
    QTest::newRow("LowerCase(UpperCase(' ')) = zip")
        << QStringLiteral("LowerCase(UpperCase(' ')) = {Summary.Zip}") << runs({5}) << timeLines({5})
        << QString();
    QTest::newRow("zip = UpperCase('abc')")
        << QStringLiteral("{Summary.Zip} = UpperCase('abc')") << runs({1}) << run1 << QString();
    // A date or a time of day is no number.
    QTest::newRow("date > 5") << QStringLiteral("{Summary.Date} > 5") << none << none
                              << QStringLiteral("a date cannot be compared with a number");
    QTest::newRow("number of a date")
        << QStringLiteral("ToNumber({Summary.Date}) > 2000") << none << none << QStringLiteral("ToNumber()");
    QTest::newRow("time < 12") << QStringLiteral("{Summary.TestTime} < 12") << none << none
                               << QStringLiteral("a time of day cannot be compared with a number");
    QTest::newRow("date against a day")
        << QStringLiteral("{Summary.Date} > Date(2026,1,1)") << runs({1, 2, 3, 4, 5})
        << run1 + timeLines({2, 3, 4, 5}) << QString();
}

void tst_SearchStoredRuns::textComparedWithANumber()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, runs);
    QFETCH(QStringList, lines);
    QFETCH(QString, refusal);
    NumbersInText s;
    for (const char *layout : {"summary", "results"}) {
        const ReportOutcome outcome = report(s.db, s.dir.path(), QLatin1String(layout), formula);
        QCOMPARE(outcome.errorText.isEmpty(), refusal.isEmpty());
        QVERIFY2(outcome.errorText.contains(refusal), qPrintable(outcome.errorText));
    }
    if (!refusal.isEmpty())
        return;
    QStringList shown = shownRows(s.db, s.dir.path(), QStringLiteral("results"), formula);
    std::sort(shown.begin(), shown.end());
    std::sort(lines.begin(), lines.end());
    QCOMPARE(shownRows(s.db, s.dir.path(), QStringLiteral("summary"), formula), runs);
    QCOMPARE(shown, lines);
}

// A date or a time of day compared with a text, typed or a text field,
// compares as a text by the search's rule, whatever the text looks like:
// '12' is a text, before "12:00:00" and after "09:30:00". A run with no date
// or time is found by no such comparison. A date and a time of day are never
// compared.
void tst_SearchStoredRuns::dateOrTimeComparedWithAText_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("runs"); // both reports'
    QTest::addColumn<QString>("refusal");  // what both reports are refused with, if they are

    QTest::newRow("time < '12'") << QStringLiteral("{Summary.TestTime} < '12'") << QStringList{"1", "2"}
                                 << QString();
    QTest::newRow("'12' > time") << QStringLiteral("'12' > {Summary.TestTime}") << QStringList{"1", "2"}
                                 << QString();
    QTest::newRow("time >= '09'") << QStringLiteral("{Summary.TestTime} >= '09'")
                                  << QStringList{"2", "3", "4"} << QString();
    QTest::newRow("time = '12'") << QStringLiteral("{Summary.TestTime} = '12'") << QStringList{} << QString();
    QTest::newRow("time = '12:00:00'")
        << QStringLiteral("{Summary.TestTime} = '12:00:00'") << QStringList{"3"} << QString();
    QTest::newRow("time < '12:00:00'")
        << QStringLiteral("{Summary.TestTime} < '12:00:00'") << QStringList{"1", "2"} << QString();
    QTest::newRow("time <> '12:00:00'")
        << QStringLiteral("{Summary.TestTime} <> '12:00:00'") << QStringList{"1", "2", "4"} << QString();
    QTest::newRow("date > '2024'") << QStringLiteral("{Summary.Date} > '2024'") << QStringList{"2", "3", "4"}
                                   << QString();
    QTest::newRow("date < '2024'") << QStringLiteral("{Summary.Date} < '2024'") << QStringList{"1"}
                                   << QString();
    QTest::newRow("date = '2024'") << QStringLiteral("{Summary.Date} = '2024'") << QStringList{} << QString();
    QTest::newRow("date = '2024-03-02'")
        << QStringLiteral("{Summary.Date} = '2024-03-02'") << QStringList{"2"} << QString();
    QTest::newRow("date = ' 2024-03-02 ', blanks around")
        << QStringLiteral("{Summary.Date} = ' 2024-03-02 '") << QStringList{"2"} << QString();
    QTest::newRow("date >= '2024-03-02'")
        << QStringLiteral("{Summary.Date} >= '2024-03-02'") << QStringList{"2", "3", "4"} << QString();
    QTest::newRow("date <= UpperCase('2024')")
        << QStringLiteral("{Summary.Date} <= UpperCase('2024')") << QStringList{"1"} << QString();
    // Against a text field, whose "2025" or "12" is a text too.
    QTest::newRow("date < city") << QStringLiteral("{Summary.Date} < {Summary.City}") << QStringList{"2", "4"}
                                 << QString();
    QTest::newRow("date = city") << QStringLiteral("{Summary.Date} = {Summary.City}") << QStringList{"1"}
                                 << QString();
    QTest::newRow("time >= city") << QStringLiteral("{Summary.TestTime} >= {Summary.City}")
                                  << QStringList{"3"} << QString();
    // Against a date, a date compares as it is.
    QTest::newRow("date >= a day") << QStringLiteral("{Summary.Date} >= Date(2024,3,2)")
                                   << QStringList{"2", "3", "4"} << QString();
    QTest::newRow("time against the last seven days")
        << QStringLiteral("{Summary.TestTime} > Last7Days") << QStringList{}
        << QStringLiteral("a date and a time of day cannot be compared at position 20.");
    QTest::newRow("date against a number")
        << QStringLiteral("{Summary.Date} > 3") << QStringList{}
        << QStringLiteral("a date cannot be compared with a number at position 16.");
}

void tst_SearchStoredRuns::dateOrTimeComparedWithAText()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, runs);
    QFETCH(QString, refusal);
    DaysAndTimes s;
    for (const char *layout : {"summary", "results"}) {
        const QStringList shown = shownRows(s.db, s.dir.path(), QLatin1String(layout), formula);
        if (refusal.isEmpty())
            QCOMPARE(runsOf(shown), runs);
        else
            QVERIFY2(shown.size() == 1 && shown.first().endsWith(refusal), qPrintable(shown.join(u'\n')));
    }
}

void tst_SearchStoredRuns::typedSearchFindsStoredRuns_data()
{
    QTest::addColumn<int>("field"); // the Report tab's field number
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("runs");

    // Plan (stored padded to 25 characters).
    QTest::newRow("plan") << 16 << QStringLiteral("CDMA Quick Check") << 2;
    QTest::newRow("plan, other case") << 16 << QStringLiteral("cdma QUICK check") << 2;
    QTest::newRow("plan ending") << 16 << QStringLiteral("*Check") << 3;
    QTest::newRow("plan beginning") << 16 << QStringLiteral("CDMA*") << 2;
    QTest::newRow("plan middle") << 16 << QStringLiteral("*quick*") << 2;
    QTest::newRow("plan, blanks typed after") << 16 << QStringLiteral("GSM Full Test   ") << 1;
    // Serial number (stored with " HEX", padded to 20).
    QTest::newRow("serial") << 8 << QStringLiteral("DEMO1234") << 1;
    QTest::newRow("serial, other case") << 8 << QStringLiteral("demo1234") << 1;
    QTest::newRow("serial wildcard") << 8 << QStringLiteral("*DEMO*") << 1;
    QTest::newRow("serial part") << 8 << QStringLiteral("*abc*") << 2;
    QTest::newRow("serial one character") << 8 << QStringLiteral("*Y?") << 1;
    // Names in other letter case and other alphabets.
    QTest::newRow("first name, lower case") << 1 << QStringLiteral("kyvo") << 2;
    QTest::newRow("first name wildcard") << 1 << QStringLiteral("kyvo*") << 2;
    QTest::newRow("first name, one character") << 1 << QStringLiteral("k?VO*") << 2;
    QTest::newRow("accented, lower case") << 1 << QStringLiteral("josé") << 1;
    QTest::newRow("accented, upper case") << 1 << QStringLiteral("JOSÉ") << 1;
    QTest::newRow("accented wildcard") << 1 << QStringLiteral("josé*") << 1;
    QTest::newRow("accented ending") << 1 << QStringLiteral("*SÉ") << 1;
    QTest::newRow("umlaut") << 2 << QStringLiteral("MÜLLER") << 1;
    QTest::newRow("umlaut wildcard") << 2 << QStringLiteral("mü*") << 1;
    QTest::newRow("sharp s") << 2 << QStringLiteral("STRAUSS") << 1;
    QTest::newRow("quote in a name becomes a wildcard") << 2 << QStringLiteral("O'brien") << 1;
    QTest::newRow("city") << 5 << QStringLiteral("SÃO PAULO") << 1;
    QTest::newRow("city, other alphabet letter") << 5 << QStringLiteral("ørsted") << 1;
    QTest::newRow("city wildcard") << 5 << QStringLiteral("*lake") << 2;
    QTest::newRow("store") << 9 << QStringLiteral("the big store") << 1;
    QTest::newRow("store underscore is a character") << 9 << QStringLiteral("a_b") << 1;
    QTest::newRow("operator") << 13 << QStringLiteral("ZOË") << 1;
    QTest::newRow("aborted") << 17 << QStringLiteral("yes") << 1;
    QTest::newRow("not aborted") << 17 << QStringLiteral("NO") << 3;
    QTest::newRow("no such name") << 1 << QStringLiteral("Kyv") << 0;
}

void tst_SearchStoredRuns::typedSearchFindsStoredRuns()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(int, runs);

    Station s;
    QueryFields fields;
    fields.phoneEmptyText = s.catalogue->LxdLoadString(11201);
    fields.phoneText = fields.phoneEmptyText;
    fields.setText(field, QueryFields::ReplaceQuotes(typed));
    const QueryFields::Formula formula = fields.BuildSelectionFormula(false, s.publics.LastRecord);
    QCOMPARE(formula.error, QString());
    QVERIFY2(s.count(formula.text) == runs, qPrintable(formula.text));
}

void tst_SearchStoredRuns::formulaFindsStoredRuns_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("runs");

    QTest::newRow("aborted, as the example writes it") << QStringLiteral("{Summary.TestAborted}='yes'") << 1;
    QTest::newRow("plan up to") << QStringLiteral("{Summary.TestPlan} <= 'CDMA Quick Check'") << 2;
    QTest::newRow("plan after") << QStringLiteral("{Summary.TestPlan} > 'cdma quick check'") << 2;
    QTest::newRow("plan not") << QStringLiteral("{Summary.TestPlan} <> 'CDMA QUICK CHECK'") << 2;
    QTest::newRow("serial from") << QStringLiteral("{Summary.PhoneSN} >= 'DEMO1234 HEX'") << 2;
    QTest::newRow("plan example") << QStringLiteral("{Summary.TestPlan} LIKE '*CDMA*'") << 2;
    QTest::newRow("lower case example")
        << QStringLiteral("LowerCase({Summary.FirstName})  LIKE '*kyvo*'") << 2;
    QTest::newRow("upper case of an accent")
        << QStringLiteral("UpperCase({Summary.FirstName}) = 'JOSÉ'") << 1;
    QTest::newRow("upper case compared exactly")
        << QStringLiteral("UpperCase({Summary.LastName}) LIKE 'STRAUSS'") << 1;
    QTest::newRow("by run") << QStringLiteral("{Summary.runId}=3") << 1;
}

void tst_SearchStoredRuns::formulaFindsStoredRuns()
{
    QFETCH(QString, formula);
    QFETCH(int, runs);
    Station s;
    QCOMPARE(s.count(formula), runs);
}

using RunSet = QList<qint64>;

// Blanks at either end never count. A text field the report prints blank
// (Null, '', blanks only, a phone number holding its mask's empty text) is
// found by "= ''" and by no other comparison; a date, time or count with no
// value by no comparison at all. Everything else compares as it is.
void tst_SearchStoredRuns::formulaTellsEmptyBlankAndNull_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<RunSet>("runs");

    const RunSet blank{1, 2, 6};
    const RunSet texts{3, 4, 5};
    const RunSet bob{3, 4};
    const RunSet counted{1, 2, 3, 4, 5};
    const RunSet every{1, 2, 3, 4, 5, 6};

    // Blank texts: "= ''" finds them all.
    QTest::newRow("= ''") << QStringLiteral("{Summary.PhoneSN} = ''") << blank;
    QTest::newRow("city = ''") << QStringLiteral("{Summary.City} = ''") << blank;
    QTest::newRow("first name = ''") << QStringLiteral("{Summary.FirstName} = ''") << blank;
    QTest::newRow("'' on the left") << QStringLiteral("'' = {Summary.FirstName}") << blank;
    QTest::newRow("= blanks") << QStringLiteral("{Summary.FirstName} = '  '") << blank;
    QTest::newRow("upper case of a blank") << QStringLiteral("UpperCase({Summary.City}) = ''") << blank;
    QTest::newRow("'' = lower case of a blank") << QStringLiteral("'' = LowerCase({Summary.City})") << blank;
    QTest::newRow("= upper case of ''") << QStringLiteral("{Summary.City} = UpperCase('')") << blank;
    QTest::newRow("phone = ''") << QStringLiteral("{Summary.PhoneNumber} = ''") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone = the mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} = '(___) ___-____'") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone = the mask's empty text, blanks around")
        << QStringLiteral("{Summary.PhoneNumber} = ' (___) ___-____ '") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("the other mask's empty text = phone")
        << QStringLiteral("'_______________' = {Summary.PhoneNumber}") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone = upper case of the mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} = UpperCase('(___) ___-____')") << RunSet{1, 2, 3, 5, 6};
    // ... and no other comparison finds one.
    QTest::newRow("<> ''") << QStringLiteral("{Summary.PhoneSN} <> ''") << texts;
    QTest::newRow("city <> ''") << QStringLiteral("{Summary.City} <> ''") << texts;
    QTest::newRow("first name <> ''") << QStringLiteral("{Summary.FirstName} <> ''") << texts;
    QTest::newRow("<> name") << QStringLiteral("{Summary.FirstName} <> 'Bob'") << RunSet{5};
    QTest::newRow("name <>") << QStringLiteral("'Bob' <> {Summary.FirstName}") << RunSet{5};
    QTest::newRow("lower case <> name") << QStringLiteral("LowerCase({Summary.City}) <> 'bob'") << RunSet{5};
    QTest::newRow("< after the name") << QStringLiteral("{Summary.FirstName} < 'c'") << bob;
    QTest::newRow("> before the name") << QStringLiteral("{Summary.FirstName} > 'A'") << texts;
    QTest::newRow("> ''") << QStringLiteral("{Summary.PhoneSN} > ''") << texts;
    QTest::newRow(">= ''") << QStringLiteral("{Summary.PhoneSN} >= ''") << texts;
    QTest::newRow("<= ''") << QStringLiteral("{Summary.FirstName} <= ''") << RunSet{};
    QTest::newRow("< ''") << QStringLiteral("{Summary.FirstName} < ''") << RunSet{};
    QTest::newRow("LIKE ''") << QStringLiteral("{Summary.PhoneSN} LIKE ''") << RunSet{};
    QTest::newRow("LIKE '*'") << QStringLiteral("{Summary.FirstName} LIKE '*'") << texts;
    QTest::newRow("upper case LIKE '*'") << QStringLiteral("UpperCase({Summary.City}) LIKE '*'") << texts;
    // None of the texts begins with a number: ToNumber() of each, and of a
    // blank, is no number.
    QTest::newRow("a number of a text without one")
        << QStringLiteral("ToNumber({Summary.City}) < 1") << RunSet{};
    QTest::newRow("two fields alike") << QStringLiteral("{Summary.FirstName} = {Summary.PhoneSN}") << texts;
    QTest::newRow("two fields unlike") << QStringLiteral("{Summary.FirstName} <> {Summary.City}") << RunSet{};
    QTest::newRow("phone <> ''") << QStringLiteral("{Summary.PhoneNumber} <> ''") << RunSet{4};
    QTest::newRow("phone <> the other mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} <> '_______________'") << RunSet{4};
    QTest::newRow("the other mask's empty text <> phone")
        << QStringLiteral("'_______________' <> {Summary.PhoneNumber}") << RunSet{4};
    QTest::newRow("phone <> a number")
        << QStringLiteral("{Summary.PhoneNumber} <> '(555) 123-4567'") << RunSet{4};
    QTest::newRow("phone LIKE '*'") << QStringLiteral("{Summary.PhoneNumber} LIKE '*'") << RunSet{4};
    QTest::newRow("phone partly typed") << QStringLiteral("{Summary.PhoneNumber} LIKE '(123)*'") << RunSet{4};
    // Non-blank texts compare as they are.
    QTest::newRow("= name") << QStringLiteral("{Summary.FirstName} = 'bob'") << bob;
    QTest::newRow("= name with blanks") << QStringLiteral("{Summary.FirstName} = ' BOB '") << bob;
    QTest::newRow("LIKE name") << QStringLiteral("{Summary.FirstName} LIKE 'bob'") << bob;
    QTest::newRow("LIKE beginning") << QStringLiteral("{Summary.FirstName} LIKE 'BOB*'") << bob;
    QTest::newRow("LIKE ending") << QStringLiteral("{Summary.FirstName} LIKE '*ob'") << bob;
    QTest::newRow("upper case") << QStringLiteral("UpperCase({Summary.FirstName}) = 'BOB'") << bob;
    QTest::newRow("serial as printed") << QStringLiteral("{Summary.PhoneSN} = 'DEMO1234 HEX'") << RunSet{5};
    // AND and OR combine what each comparison finds.
    QTest::newRow("= '' OR <> ''") << QStringLiteral("{Summary.City} = '' OR {Summary.City} <> ''") << every;
    QTest::newRow("= '' AND <> ''") << QStringLiteral("{Summary.City} = '' AND {Summary.City} <> ''")
                                    << RunSet{};
    QTest::newRow("<> name OR = ''") << QStringLiteral(
                                            "{Summary.FirstName} <> 'Bob' OR {Summary.FirstName} = ''")
                                     << RunSet{1, 2, 5, 6};
    QTest::newRow("(= '') AND a phone = ''")
        << QStringLiteral("({Summary.City} = '') AND {Summary.PhoneNumber} = ''") << blank;
    // A count, a date or a time with no value: no comparison finds it.
    QTest::newRow("count = ''") << QStringLiteral("{Summary.TotalPass} = ''") << RunSet{};
    // '' holds no number: a count compared with it finds nothing.
    QTest::newRow("count <> ''") << QStringLiteral("{Summary.TotalPass} <> ''") << RunSet{};
    QTest::newRow("count = 1") << QStringLiteral("{Summary.TotalPass} = 1") << counted;
    QTest::newRow("count <> 2") << QStringLiteral("{Summary.TotalPass} <> 2") << counted;
    QTest::newRow("count < 2") << QStringLiteral("{Summary.TotalPass} < 2") << counted;
    QTest::newRow("upper case of a count = ''")
        << QStringLiteral("UpperCase({Summary.TotalPass}) = ''") << RunSet{};
    QTest::newRow("count LIKE '*'") << QStringLiteral("{Summary.TotalPass} LIKE '*'") << counted;
    QTest::newRow("date = ''") << QStringLiteral("{Summary.Date} = ''") << RunSet{};
    QTest::newRow("date <> a day") << QStringLiteral("{Summary.Date} <> Date(2020,1,1)") << counted;
    QTest::newRow("date < a day") << QStringLiteral("{Summary.Date} < Date(2030,1,1)") << counted;
    QTest::newRow("date in the last seven days") << QStringLiteral("{Summary.Date} = Last7Days") << counted;
    QTest::newRow("date not this year") << QStringLiteral("{Summary.Date} <> YearToDate") << RunSet{};
    QTest::newRow("date LIKE '*'") << QStringLiteral("{Summary.Date} LIKE '*'") << counted;
    QTest::newRow("time = ''") << QStringLiteral("{Summary.TestTime} = ''") << RunSet{};
    QTest::newRow("time <> ''") << QStringLiteral("{Summary.TestTime} <> ''") << counted;
}

void tst_SearchStoredRuns::formulaTellsEmptyBlankAndNull()
{
    QFETCH(QString, formula);
    QFETCH(RunSet, runs);
    BlankTexts s;
    QCOMPARE(s.runs(formula), runs);
}

// The Report tab's fields, typed or filled in by the station from the Run
// tab's customer fields.
void tst_SearchStoredRuns::reportTabTellsEmptyBlankAndNull_data()
{
    QTest::addColumn<int>("field"); // the Report tab's field number; 0: filled from the Run tab
    QTest::addColumn<QString>("typed");
    QTest::addColumn<RunSet>("runs");

    QTest::newRow("first name") << 1 << QStringLiteral("bob") << RunSet{3, 4};
    QTest::newRow("first name with blanks") << 1 << QStringLiteral("  Bob ") << RunSet{3, 4};
    QTest::newRow("first name wildcard") << 1 << QStringLiteral("BOB*") << RunSet{3, 4};
    QTest::newRow("first name from the Run tab") << 0 << QStringLiteral(" Bob") << RunSet{3, 4};
    QTest::newRow("serial, digits") << 8 << QStringLiteral("DEMO1234") << RunSet{5};
    QTest::newRow("serial as printed") << 8 << QStringLiteral("DEMO1234 HEX") << RunSet{5};
    QTest::newRow("serial as printed, other case and blanks")
        << 8 << QStringLiteral(" demo1234   hex  ") << RunSet{5};
    QTest::newRow("serial wildcard, digits") << 8 << QStringLiteral("*1234") << RunSet{5};
    QTest::newRow("serial wildcard as printed") << 8 << QStringLiteral("*1234 HEX") << RunSet{5};
    QTest::newRow("serial whose digits end in HEX") << 8 << QStringLiteral("DEMO1234HEX") << RunSet{};
}

void tst_SearchStoredRuns::reportTabTellsEmptyBlankAndNull()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(RunSet, runs);
    BlankTexts s;
    QueryFields fields;
    fields.phoneEmptyText = QStringLiteral("(___) ___-____");
    fields.phoneText = fields.phoneEmptyText;
    if (field == 0)
        fields.CopyCustToQuery(typed, QString(), fields.phoneEmptyText);
    else
        fields.setText(field, typed);
    const QueryFields::Formula formula = fields.BuildSelectionFormula(false, 6);
    QCOMPARE(formula.error, QString());
    QVERIFY2(s.runs(formula.text) == runs, qPrintable(formula.text));
}

QTEST_MAIN(tst_SearchStoredRuns)
#include "tst_SearchStoredRuns.moc"
