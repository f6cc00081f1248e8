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

    // The rows a report shows for a formula: the summary's as run numbers,
    // the results report's as "run: test title".
    QStringList rows(const QString &layout, const QString &formula)
    {
        const ReportOutcome outcome = report(publics.ResultsDb, dir.path(), layout, formula);
        // A refusal shows in the comparison of rows, and the next row still runs.
        if (!outcome.errorText.isEmpty() || !outcome.data)
            return {QStringLiteral("refused: ") + outcome.errorText};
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
};

// The masked phone field's texts with nothing typed (the CDMA and GSM masks).
const QString EmptyCdmaPhone = QStringLiteral("(___) ___-____");
const QString EmptyGsmPhone = QStringLiteral("_______________");

// Six runs whose first name, city and serial number hold the texts a search
// must tell apart: run 1 '', 2 blanks only, 3 " Bob", 4 "Bob ", 5 "DEMO1234
// HEX" and 6 Null (what the save stores for an empty customer field). Their
// phone numbers: 1 '', 2 blanks only, 3 the CDMA mask's empty text, 4 a
// number partly typed, 5 the GSM mask's empty text, 6 Null. Runs 1 to 5 have
// a date, a time and a pass count; run 6 has none of them.
struct BlankTexts {
    QTemporaryDir dir;
    Database db;

    BlankTexts()
    {
        const QString path = makeResultsFile(dir.filePath(QStringLiteral("results.mdb")));
        copyReportLayouts(dir.path());
        db.open(path);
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

} // namespace

class tst_SearchStoredRuns : public QObject {
    Q_OBJECT

private slots:
    void savedRunsAreStoredPadded();
    void resultLinesAreFoundByTheirVerdict_data();
    void resultLinesAreFoundByTheirVerdict();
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
    QTest::newRow("phone = ''") << QStringLiteral("{Summary.PhoneNumber} = ''") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone = the mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} = '(___) ___-____'") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone = the mask's empty text, blanks around")
        << QStringLiteral("{Summary.PhoneNumber} = ' (___) ___-____ '") << RunSet{1, 2, 3, 5, 6};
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
    QTest::newRow("a number of a blank is no number")
        << QStringLiteral("ToNumber({Summary.City}) < 1") << texts;
    QTest::newRow("two fields alike") << QStringLiteral("{Summary.FirstName} = {Summary.PhoneSN}") << texts;
    QTest::newRow("two fields unlike") << QStringLiteral("{Summary.FirstName} <> {Summary.City}") << RunSet{};
    QTest::newRow("phone <> ''") << QStringLiteral("{Summary.PhoneNumber} <> ''") << RunSet{4};
    QTest::newRow("phone <> the other mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} <> '_______________'") << RunSet{4};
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
    QTest::newRow("count <> ''") << QStringLiteral("{Summary.TotalPass} <> ''") << counted;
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
