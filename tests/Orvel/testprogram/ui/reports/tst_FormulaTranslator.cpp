#include "Orvel/testprogram/ui/reports/FormulaTranslator.h"

#include <QTest>

using namespace vesk;

namespace {
const QDate Today(2026, 12, 12);

// What the masked phone fields hold with nothing typed.
const QStringList EmptyPhoneTexts{QStringLiteral("(___) ___-____"), QStringLiteral("_______________")};

// `depth` levels of parentheses or of UpperCase() around one comparison.
QString nested(int depth, bool functions)
{
    const QString comparison = QStringLiteral("{Summary.City} = 'A'");
    if (!functions)
        return QString(depth, u'(') + comparison + QString(depth, u')');
    return QStringLiteral("UpperCase(").repeated(depth) + QStringLiteral("{Summary.City}") +
           QString(depth, u')') + QStringLiteral(" = 'A'");
}
} // namespace

// What a formula finds in stored runs is tst_SearchStoredRuns' to show; this
// test looks at what reaches the database engine: the typed values, bound,
// and never the formula's text.
class tst_FormulaTranslator : public QObject {
    Q_OBJECT

private slots:
    void bindsWhatIsTyped_data();
    void bindsWhatIsTyped();
    void refusesWhatDoesNotParse_data();
    void refusesWhatDoesNotParse();
    void nestingIsLimited_data();
    void nestingIsLimited();
};

void tst_FormulaTranslator::bindsWhatIsTyped_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("resultsScope");
    QTest::addColumn<QVariantList>("values");

    QTest::newRow("empty selects all") << QStringLiteral("  ") << false << QVariantList{};
    QTest::newRow("by run, a whole number")
        << QStringLiteral("{Summary.runId}=42") << false << QVariantList{42LL};
    QTest::newRow("serial") << QStringLiteral("{Summary.PhoneSN} = 'ABC123 HEX'") << false
                            << QVariantList{QStringLiteral("ABC123 HEX")};
    QTest::newRow("pattern as typed") << QStringLiteral("Uppercase({Summary.PhoneSn}) LIKE '*ABC* HEX'")
                                      << false << QVariantList{QStringLiteral("*ABC* HEX")};
    QTest::newRow("bracket in pattern is a character") << QStringLiteral("{Summary.Address1} LIKE '*[A]?'")
                                                       << false << QVariantList{QStringLiteral("*[A]?")};
    QTest::newRow("date as the day it names") << QStringLiteral("{Summary.Date} = Date(2026,12,07)") << false
                                              << QVariantList{QStringLiteral("2026-12-07")};
    QTest::newRow("count") << QStringLiteral("{Summary.TotalPass}<5") << false << QVariantList{5LL};
    QTest::newRow("value first") << QStringLiteral("5 <= {Summary.TotalFail}") << false << QVariantList{5LL};
    QTest::newRow("decimal number") << QStringLiteral("ToNumber ({TestResults.Measured}) > 1.5") << true
                                    << QVariantList{1.5};
    QTest::newRow("negative number") << QStringLiteral("{TestResults.Measured} > -3") << true
                                     << QVariantList{-3LL};
    QTest::newRow("doubled quote") << QStringLiteral("{Summary.LastName} = 'O''Brien'") << false
                                   << QVariantList{QStringLiteral("O'Brien")};
    QTest::newRow("SQL inside a text stays text")
        << QStringLiteral("{Summary.FirstName} = 'x'' OR ''1''=''1''; DROP TABLE Summary; --'") << false
        << QVariantList{QStringLiteral("x' OR '1'='1'; DROP TABLE Summary; --")};
    QTest::newRow("SQL inside a pattern stays text") << QStringLiteral("{Summary.City} LIKE '%'' OR 1=1 --'")
                                                     << false << QVariantList{QStringLiteral("%' OR 1=1 --")};
    QTest::newRow("values in the order typed")
        << QStringLiteral(
               "({Summary.City}= 'A' OR {Summary.City}= 'B' ) AND {Summary.Zip}='1' or {Summary.Zip}='2'")
        << false
        << QVariantList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2")};
    // A summary report asks the run's own fields first, then its lines.
    QTest::newRow("result lines' values in a summary report")
        << QStringLiteral("{TestResults.Pass}='FAIL' AND {Summary.City} = 'A'") << false
        << QVariantList{QStringLiteral("A"), QStringLiteral("FAIL")};
    QTest::newRow("the run's values before its lines'")
        << QStringLiteral("{TestResults.Title} = 'T' AND ({Summary.City} = 'A' OR {Summary.City} = 'B') AND "
                          "{TestResults.Pass} = 'P' AND {Summary.Zip} = 'Z'")
        << false
        << QVariantList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Z"), QStringLiteral("T"),
                        QStringLiteral("P")};
    QTest::newRow("an OR keeps the order typed")
        << QStringLiteral("{TestResults.Pass}='FAIL' AND {Summary.City} = 'A' OR {Summary.Zip} = 'Z'")
        << false << QVariantList{QStringLiteral("FAIL"), QStringLiteral("A"), QStringLiteral("Z")};
    QTest::newRow("result lines' values in a results report")
        << QStringLiteral("{TestResults.Pass}='FAIL' AND {Summary.City} = 'A'") << true
        << QVariantList{QStringLiteral("FAIL"), QStringLiteral("A")};
    // Last7Days and YearToDate are the days they stand for on the day given.
    QTest::newRow("after the last seven days' first day")
        << QStringLiteral("{Summary.Date}   >    Last7Days ") << false
        << QVariantList{QStringLiteral("2026-12-06")};
    QTest::newRow("before the last seven days") << QStringLiteral("{Summary.Date} < Last7Days") << false
                                                << QVariantList{QStringLiteral("2026-12-06")};
    QTest::newRow("within the year to date")
        << QStringLiteral("{Summary.Date} = YearToDate") << false
        << QVariantList{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-12")};
    QTest::newRow("year to date first") << QStringLiteral("YearToDate < {Summary.Date}") << false
                                        << QVariantList{QStringLiteral("2026-01-01")};
    QTest::newRow("lower case pattern") << QStringLiteral("LowerCase({Summary.FirstName})  LIKE '*kyvo*'")
                                        << false << QVariantList{QStringLiteral("*kyvo*")};
    QTest::newRow("upper case of a typed text") << QStringLiteral("{Summary.City} = UpperCase('josé')")
                                                << false << QVariantList{QStringLiteral("JOSÉ")};
    QTest::newRow("a mask's empty text elsewhere stays as typed")
        << QStringLiteral("{Summary.City} = '_______________'") << false
        << QVariantList{QStringLiteral("_______________")};
}

// The values are bound in the order the condition names them, and no typed
// value is part of the SQL text.
void tst_FormulaTranslator::bindsWhatIsTyped()
{
    QFETCH(QString, formula);
    QFETCH(bool, resultsScope);
    QFETCH(QVariantList, values);

    const auto condition = FormulaTranslator::translate(
        formula, resultsScope ? FormulaTranslator::Scope::Results : FormulaTranslator::Scope::Summary, Today,
        EmptyPhoneTexts);
    QCOMPARE(condition.error, QString());
    QCOMPARE(condition.sql.isEmpty(), formula.trimmed().isEmpty());
    QCOMPARE(condition.values, values);
    for (const QVariant &value : values) {
        const QString typed = value.toString();
        QVERIFY2(typed.size() < 2 || !condition.sql.contains(typed), qPrintable(condition.sql));
    }
    QCOMPARE(condition.sql.count(u'?'), values.size());
}

void tst_FormulaTranslator::refusesWhatDoesNotParse_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("why");

    QTest::newRow("comma in field") << QStringLiteral("{Summary,TotalPass}>5 AND {Summary,TotalPass}<10 ")
                                    << QStringLiteral("unknown field {Summary,TotalPass}");
    QTest::newRow("unknown column") << QStringLiteral("{Summary.PhoneArea}= '619' ")
                                    << QStringLiteral("unknown field {Summary.PhoneArea}");
    QTest::newRow("quoted identifier")
        << QStringLiteral("{Summary.\"FirstName\"; DROP TABLE x} = 'a'") << QStringLiteral("unknown field");
    // A refusal of a whole comparison names its operator's position; of a
    // function, its name's.
    QTest::newRow("always true") << QStringLiteral("{Summary.TotalPass}>=3 OR 1=1")
                                 << QStringLiteral("a comparison must name a field at position 28.");
    QTest::newRow("text tautology") << QStringLiteral("{Summary.FirstName} = 'x' OR 'y'='y'")
                                    << QStringLiteral("a comparison must name a field at position 33.");
    QTest::newRow("two ranges of days") << QStringLiteral("Last7Days = YearToDate")
                                        << QStringLiteral("a comparison must name a field at position 11.");
    QTest::newRow("LIKE without a field") << QStringLiteral("'abc' LIKE 'a*'")
                                          << QStringLiteral("LIKE needs a field on its left at position 7.");
    QTest::newRow("case of a range of days")
        << QStringLiteral("UpperCase(Last7Days) = {Summary.City}")
        << QStringLiteral("a date range cannot be converted at position 1.");
    QTest::newRow("statement") << QStringLiteral("{Summary.FirstName} = 'a'; DELETE FROM Summary")
                               << QStringLiteral("unexpected character ';'");
    QTest::newRow("line comment") << QStringLiteral("{Summary.FirstName} = 'a' -- rest")
                                  << QStringLiteral("unexpected character '-'");
    QTest::newRow("block comment") << QStringLiteral("{Summary.City} = 'A' /* x */")
                                   << QStringLiteral("unexpected character '/'");
    QTest::newRow("SQL word") << QStringLiteral("{Summary.RunID} = 1 UNION SELECT")
                              << QStringLiteral("unexpected 'UNION'");
    QTest::newRow("SQL inside Date") << QStringLiteral("{Summary.Date} = Date((SELECT 1),1,1)")
                                     << QStringLiteral("a whole number expected");
    QTest::newRow("Date placeholder")
        << QStringLiteral("{Summary.Date} = Date(yyyy,mm,dd)") << QStringLiteral("a whole number expected");
    QTest::newRow("no such day") << QStringLiteral("{Summary.Date} = Date(2026,2,30)")
                                 << QStringLiteral("Date(2026,2,30) is not a date at position 18.");
    QTest::newRow("open text") << QStringLiteral("{Summary.FirstName} = 'Kyvo")
                               << QStringLiteral("never closed");
    QTest::newRow("open field") << QStringLiteral("{Summary.FirstName = 'Kyvo'")
                                << QStringLiteral("never closed");
    QTest::newRow("open group") << QStringLiteral("({Summary.City}='A'") << QStringLiteral("')' expected");
    QTest::newRow("LIKE a number") << QStringLiteral("{Summary.Zip} LIKE 5")
                                   << QStringLiteral("a quoted pattern expected");
    QTest::newRow("unknown function")
        << QStringLiteral("Sleep({Summary.Zip}) = 1") << QStringLiteral("unknown word 'Sleep'");
    QTest::newRow("dangling AND") << QStringLiteral("{Summary.Zip} = '1' AND")
                                  << QStringLiteral("a field or a value expected");
    QTest::newRow("bare field") << QStringLiteral("{Summary.Zip}") << QStringLiteral("a comparison expected");
    // A day or a time of day has no number: against a number it would
    // compare by the engine's order of types, the same for every run.
    QTest::newRow("date against a number")
        << QStringLiteral("{Summary.Date} > 5")
        << QStringLiteral("a date cannot be compared with a number at position 16.");
    QTest::newRow("number against a date")
        << QStringLiteral("{Summary.TotalPass} = Date(2026,1,1)")
        << QStringLiteral("a date cannot be compared with a number at position 21.");
    QTest::newRow("count against a range of days")
        << QStringLiteral("{Summary.TotalPass} > Last7Days")
        << QStringLiteral("a date cannot be compared with a number at position 21.");
    QTest::newRow("upper case of a date against a number")
        << QStringLiteral("UpperCase({Summary.Date}) > 5")
        << QStringLiteral("a date cannot be compared with a number at position 27.");
    QTest::newRow("time against a number")
        << QStringLiteral("{Summary.TestTime} < 12")
        << QStringLiteral("a time of day cannot be compared with a number at position 20.");
    QTest::newRow("number of a date")
        << QStringLiteral("ToNumber({Summary.Date}) > 2000")
        << QStringLiteral("ToNumber() reads the number a text begins with, not a date at position 1.");
    QTest::newRow("number of a typed date")
        << QStringLiteral("{TestResults.Measured} = ToNumber(Date(2026,1,1))")
        << QStringLiteral("ToNumber() reads the number a text begins with, not a date at position 26.");
    // Nor is a date a time of day: compared as texts they would tell nothing.
    QTest::newRow("time against the last seven days")
        << QStringLiteral("{Summary.TestTime} > Last7Days")
        << QStringLiteral("a date and a time of day cannot be compared at position 20.");
    QTest::newRow("time against a day")
        << QStringLiteral("{Summary.TestTime} = Date(2026,1,1)")
        << QStringLiteral("a date and a time of day cannot be compared at position 20.");
    QTest::newRow("the year to date against a time")
        << QStringLiteral("YearToDate <= {Summary.TestTime}")
        << QStringLiteral("a date and a time of day cannot be compared at position 12.");
    QTest::newRow("time against the date field")
        << QStringLiteral("{Summary.TestTime} = {Summary.Date}")
        << QStringLiteral("a date and a time of day cannot be compared at position 20.");
    // The language has no NOT: the word is refused, not taken for something else.
    QTest::newRow("NOT") << QStringLiteral("NOT ({Summary.City} = '')")
                         << QStringLiteral("unknown word 'NOT'");
}

void tst_FormulaTranslator::refusesWhatDoesNotParse()
{
    QFETCH(QString, formula);
    QFETCH(QString, why);

    for (const auto scope : {FormulaTranslator::Scope::Summary, FormulaTranslator::Scope::Results}) {
        const auto condition = FormulaTranslator::translate(formula, scope, Today);
        QVERIFY2(condition.error.contains(why), qPrintable(condition.error));
        QVERIFY(condition.sql.isEmpty());
        QVERIFY(condition.values.isEmpty());
    }
}

// Each level of parentheses or functions is a level of the parser's
// recursion: beyond the limit the formula is refused, however deep it goes.
void tst_FormulaTranslator::nestingIsLimited_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("functions");
    QTest::addColumn<bool>("taken");

    const int limit = FormulaTranslator::MaxNesting;
    QTest::newRow("parentheses at the limit") << limit << false << true;
    QTest::newRow("parentheses one deeper") << limit + 1 << false << false;
    QTest::newRow("30,000 parentheses") << 30000 << false << false;
    QTest::newRow("functions at the limit") << limit << true << true;
    QTest::newRow("functions one deeper") << limit + 1 << true << false;
    QTest::newRow("10,000 functions") << 10000 << true << false;
}

void tst_FormulaTranslator::nestingIsLimited()
{
    QFETCH(int, depth);
    QFETCH(bool, functions);
    QFETCH(bool, taken);

    const auto condition =
        FormulaTranslator::translate(nested(depth, functions), FormulaTranslator::Scope::Summary, Today);
    if (taken) {
        QCOMPARE(condition.error, QString());
        QCOMPARE(condition.values, QVariantList{QStringLiteral("A")});
    } else {
        QVERIFY2(condition.error.contains(
                     QStringLiteral("nested more than %1 levels deep").arg(FormulaTranslator::MaxNesting)),
                 qPrintable(condition.error.left(200)));
        QVERIFY(condition.sql.isEmpty());
    }
}

QTEST_GUILESS_MAIN(tst_FormulaTranslator)
#include "tst_FormulaTranslator.moc"
