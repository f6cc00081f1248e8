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
};

// Four runs, saved one after the other as the station saves them.
const StoredRun Runs[] = {
    {"CDMA Quick Check", "DEMO1234 HEX", "Kyvo", "Müller", "São Paulo", "The Big Store", "Zoë", true},
    {"GSM Full Test", "ABC123 HEX", "José", "Perkwin", "Wendlin Lake", "A_B", "Ann", false},
    {"CDMA Quick Check", "987ABC123 HEX", "KYVO", "Strauß", "Ørsted", "Trasket XYX 55", "Dov", false},
    {"TDMA Check", "XYZ HEX", "Ann", "O'Brien", "Lake", "AxB", "Dov", false},
};

// The summary report, previewed, of the runs a formula selects in a results
// file with the layouts beside it.
ReportOutcome summaryReport(Database &results, const QString &folder, const QString &formula,
                            const QStringList &emptyPhoneTexts = {})
{
    ReportEngine engine(results, emptyPhoneTexts);
    ReportRequest request;
    request.layout = QStringLiteral("summary");
    request.formula = formula;
    request.folder = folder;
    request.when = QDateTime(QDate(2026, 12, 12), QTime(12, 0));
    return engine.run(request);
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
            FakeRun run = FakeRun::withLines(3);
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
};

// The masked phone field's texts with nothing typed (the CDMA and GSM masks).
const QString EmptyCdmaPhone = QStringLiteral("(___) ___-____");
const QString EmptyGsmPhone = QStringLiteral("_______________");

// Six runs whose first name, city and serial number hold the texts a search
// must tell apart: run 1 '', 2 blanks only, 3 " Bob", 4 "Bob ", 5 "DEMO1234
// HEX" and 6 Null (what the save stores for an empty customer field). Their
// phone numbers: 1 '', 2 blanks only, 3 the CDMA mask's empty text, 4 a
// number partly typed, 5 the GSM mask's empty text, 6 Null.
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
        for (int run = 1; run <= texts.size(); ++run)
            db.execute(
                QStringLiteral("INSERT INTO Summary (RunID, FirstName, City, PhoneSN, PhoneNumber, Date, "
                               "TotalPass, TotalFail) VALUES (?, ?, ?, ?, ?, '2026-12-07', 1, 0)"),
                {run, texts.at(run - 1), texts.at(run - 1), texts.at(run - 1), phones.at(run - 1)});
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

// A field compares as the report prints it: blanks at either end never
// count, and a field with no text at all (Null), or a phone number holding
// its mask's empty text, is an empty text. "= ''" finds every field printed
// blank, "<> ''" none of them.
void tst_SearchStoredRuns::formulaTellsEmptyBlankAndNull_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<RunSet>("runs");

    QTest::newRow("= ''") << QStringLiteral("{Summary.PhoneSN} = ''") << RunSet{1, 2, 6};
    QTest::newRow("<> ''") << QStringLiteral("{Summary.PhoneSN} <> ''") << RunSet{3, 4, 5};
    QTest::newRow("city = ''") << QStringLiteral("{Summary.City} = ''") << RunSet{1, 2, 6};
    QTest::newRow("city <> ''") << QStringLiteral("{Summary.City} <> ''") << RunSet{3, 4, 5};
    QTest::newRow("first name = ''") << QStringLiteral("{Summary.FirstName} = ''") << RunSet{1, 2, 6};
    QTest::newRow("first name <> ''") << QStringLiteral("{Summary.FirstName} <> ''") << RunSet{3, 4, 5};
    QTest::newRow("phone = ''") << QStringLiteral("{Summary.PhoneNumber} = ''") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone <> ''") << QStringLiteral("{Summary.PhoneNumber} <> ''") << RunSet{4};
    QTest::newRow("phone partly typed") << QStringLiteral("{Summary.PhoneNumber} LIKE '(123)*'") << RunSet{4};
    QTest::newRow("phone = the mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} = '(___) ___-____'") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone = the mask's empty text, blanks around")
        << QStringLiteral("{Summary.PhoneNumber} = ' (___) ___-____ '") << RunSet{1, 2, 3, 5, 6};
    QTest::newRow("phone <> the other mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} <> '_______________'") << RunSet{4};
    QTest::newRow("upper case of a blank")
        << QStringLiteral("UpperCase({Summary.City}) = ''") << RunSet{1, 2, 6};
    QTest::newRow("> ''") << QStringLiteral("{Summary.PhoneSN} > ''") << RunSet{3, 4, 5};
    QTest::newRow("<= ''") << QStringLiteral("{Summary.FirstName} <= ''") << RunSet{1, 2, 6};
    QTest::newRow("LIKE ''") << QStringLiteral("{Summary.PhoneSN} LIKE ''") << RunSet{1, 2, 6};
    QTest::newRow("'' on the left") << QStringLiteral("'' = {Summary.FirstName}") << RunSet{1, 2, 6};
    QTest::newRow("LIKE '*'") << QStringLiteral("{Summary.FirstName} LIKE '*'") << RunSet{1, 2, 3, 4, 5, 6};
    QTest::newRow("= blanks") << QStringLiteral("{Summary.FirstName} = '  '") << RunSet{1, 2, 6};
    QTest::newRow("= name") << QStringLiteral("{Summary.FirstName} = 'bob'") << RunSet{3, 4};
    QTest::newRow("= name with blanks") << QStringLiteral("{Summary.FirstName} = ' BOB '") << RunSet{3, 4};
    QTest::newRow("<> name") << QStringLiteral("{Summary.FirstName} <> 'Bob'") << RunSet{1, 2, 5, 6};
    QTest::newRow("< after the name") << QStringLiteral("{Summary.FirstName} < 'c'") << RunSet{1, 2, 3, 4, 6};
    QTest::newRow("LIKE name") << QStringLiteral("{Summary.FirstName} LIKE 'bob'") << RunSet{3, 4};
    QTest::newRow("LIKE beginning") << QStringLiteral("{Summary.FirstName} LIKE 'BOB*'") << RunSet{3, 4};
    QTest::newRow("LIKE ending") << QStringLiteral("{Summary.FirstName} LIKE '*ob'") << RunSet{3, 4};
    QTest::newRow("upper case") << QStringLiteral("UpperCase({Summary.FirstName}) = 'BOB'") << RunSet{3, 4};
    QTest::newRow("serial as printed") << QStringLiteral("{Summary.PhoneSN} = 'DEMO1234 HEX'") << RunSet{5};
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
