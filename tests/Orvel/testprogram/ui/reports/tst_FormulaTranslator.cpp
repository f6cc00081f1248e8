#include "Orvel/testprogram/ui/reports/FormulaTranslator.h"

#include <QTest>

using namespace vesk;

namespace {
const QDate Today(2026, 12, 12);

// A text column as every comparison reads it: Null when it is blank by the
// search's rule, so that only "= ''" (which asks for that Null) finds it.
QString text(const QString &column)
{
    return QStringLiteral("nullif(%1 COLLATE \"SearchText\", '')").arg(column);
}
// A masked phone column: its mask's empty texts are no number, then as text.
QString phone(const QString &column)
{
    return text(QStringLiteral("CASE WHEN %1 IN (?, ?) THEN NULL ELSE %1 END").arg(column));
}

const QString FailLineExists =
    QStringLiteral("EXISTS (SELECT 1 FROM \"TestResults\" AS r WHERE r.\"RunID\" = s.\"RunID\" AND "
                   "%1 COLLATE \"SearchText\" = ?)")
        .arg(text(QStringLiteral("r.\"Pass\"")));
// What the masked phone fields hold with nothing typed: the first two
// technologies share their mask.
const QStringList EmptyPhoneTexts{QStringLiteral("(___) ___-____"), QStringLiteral("_______________"),
                                  QStringLiteral("(___) ___-____")};
const QVariantList EmptyPhoneValues{QStringLiteral("(___) ___-____"), QStringLiteral("_______________")};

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

class tst_FormulaTranslator : public QObject {
    Q_OBJECT

private slots:
    void translatesToBoundSql_data();
    void translatesToBoundSql();
    void refusesWhatDoesNotParse_data();
    void refusesWhatDoesNotParse();
    void nestingIsLimited_data();
    void nestingIsLimited();
};

void tst_FormulaTranslator::translatesToBoundSql_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("resultsScope");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    const QString city = text(QStringLiteral("s.\"City\""));
    const QString firstName = text(QStringLiteral("s.\"FirstName\""));
    const QString zip = text(QStringLiteral("s.\"Zip\""));
    const QString compares = QStringLiteral("%1 COLLATE \"SearchText\" %2 ?");

    QTest::newRow("empty selects all") << QStringLiteral("  ") << false << QString() << QVariantList{};
    QTest::newRow("by run") << QStringLiteral("{Summary.runId}=42") << false
                            << QStringLiteral("s.\"RunID\" = ?") << QVariantList{42LL};
    QTest::newRow("serial") << QStringLiteral("{Summary.PhoneSN} = 'ABC123 HEX'") << false
                            << compares.arg(text(QStringLiteral("s.\"PhoneSN\"")), u"=")
                            << QVariantList{QStringLiteral("ABC123 HEX")};
    QTest::newRow("wildcard")
        << QStringLiteral("Uppercase({Summary.PhoneSn}) LIKE '*ABC* HEX'") << false
        << QStringLiteral("search_match(search_upper(%1), ?)").arg(text(QStringLiteral("s.\"PhoneSN\"")))
        << QVariantList{QStringLiteral("*ABC* HEX")};
    QTest::newRow("bracket in pattern is a character")
        << QStringLiteral("{Summary.Address1} LIKE '*[A]?'") << false
        << QStringLiteral("search_match(%1, ?)").arg(text(QStringLiteral("s.\"Address1\"")))
        << QVariantList{QStringLiteral("*[A]?")};
    QTest::newRow("date") << QStringLiteral("{Summary.Date} = Date(2026,12,07)") << false
                          << QStringLiteral("s.\"Date\" = ?") << QVariantList{QStringLiteral("2026-12-07")};
    QTest::newRow("count") << QStringLiteral("{Summary.TotalPass}<5") << false
                           << QStringLiteral("s.\"TotalPass\" < ?") << QVariantList{5LL};
    QTest::newRow("value first") << QStringLiteral("5 <= {Summary.TotalFail}") << false
                                 << QStringLiteral("? <= s.\"TotalFail\"") << QVariantList{5LL};
    QTest::newRow("doubled quote") << QStringLiteral("{Summary.LastName} = 'O''Brien'") << false
                                   << compares.arg(text(QStringLiteral("s.\"LastName\"")), u"=")
                                   << QVariantList{QStringLiteral("O'Brien")};
    QTest::newRow("SQL inside a text stays text")
        << QStringLiteral("{Summary.FirstName} = 'x'' OR ''1''=''1''; DROP TABLE Summary; --'") << false
        << compares.arg(firstName, u"=")
        << QVariantList{QStringLiteral("x' OR '1'='1'; DROP TABLE Summary; --")};
    QTest::newRow("grouping and precedence")
        << QStringLiteral(
               "({Summary.City}= 'A' OR {Summary.City}= 'B' ) AND {Summary.Zip}='1' or {Summary.Zip}='2'")
        << false
        << QStringLiteral("(%1 OR %2) AND %3 OR %4")
               .arg(compares.arg(city, u"="), compares.arg(city, u"="), compares.arg(zip, u"="),
                    compares.arg(zip, u"="))
        << QVariantList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2")};
    QTest::newRow("last seven days") << QStringLiteral("{Summary.Date}   >    Last7Days ") << false
                                     << QStringLiteral("s.\"Date\" >= ?")
                                     << QVariantList{QStringLiteral("2026-12-06")};
    QTest::newRow("before last seven days")
        << QStringLiteral("{Summary.Date} < Last7Days") << false << QStringLiteral("s.\"Date\" < ?")
        << QVariantList{QStringLiteral("2026-12-06")};
    QTest::newRow("within year to date")
        << QStringLiteral("{Summary.Date} = YearToDate") << false
        << QStringLiteral("s.\"Date\" BETWEEN ? AND ?")
        << QVariantList{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-12")};
    QTest::newRow("range first") << QStringLiteral("YearToDate < {Summary.Date}") << false
                                 << QStringLiteral("s.\"Date\" >= ?")
                                 << QVariantList{QStringLiteral("2026-01-01")};
    QTest::newRow("lower case") << QStringLiteral("LowerCase({Summary.FirstName})  LIKE '*kyvo*'") << false
                                << QStringLiteral("search_match(search_lower(%1), ?)").arg(firstName)
                                << QVariantList{QStringLiteral("*kyvo*")};
    QTest::newRow("result line in a summary report")
        << QStringLiteral("{TestResults.Pass}='FAIL'") << false << FailLineExists
        << QVariantList{QStringLiteral("FAIL")};
    QTest::newRow("result line in a results report")
        << QStringLiteral("{TestResults.Pass}='FAIL'") << true
        << compares.arg(text(QStringLiteral("r.\"Pass\"")), u"=") << QVariantList{QStringLiteral("FAIL")};
    QTest::newRow("to number")
        << QStringLiteral("ToNumber ({TestResults.Measured}) > 1.5") << true
        << QStringLiteral("CAST(%1 AS REAL) > ?").arg(text(QStringLiteral("r.\"Measured\"")))
        << QVariantList{1.5};
    QTest::newRow("text against a count compares as text")
        << QStringLiteral("UpperCase({Summary.TotalPass}) = '3'") << false
        << compares.arg(QStringLiteral("search_upper(s.\"TotalPass\")"), u"=")
        << QVariantList{QStringLiteral("3")};
    // "= ''" alone asks whether a text field is blank.
    QTest::newRow("blank") << QStringLiteral("{Summary.City} = ''") << false
                           << QStringLiteral("%1 IS NULL").arg(city) << QVariantList{};
    QTest::newRow("blanks typed") << QStringLiteral("{Summary.City} = '   '") << false
                                  << QStringLiteral("%1 IS NULL").arg(city) << QVariantList{};
    QTest::newRow("blank on the left")
        << QStringLiteral("'' = LowerCase({Summary.City})") << false
        << QStringLiteral("search_lower(%1) IS NULL").arg(city) << QVariantList{};
    QTest::newRow("not blank compares") << QStringLiteral("{Summary.City} <> ''") << false
                                        << compares.arg(city, u"<>") << QVariantList{QStringLiteral("")};
    QTest::newRow("up to blank compares") << QStringLiteral("{Summary.City} <= ''") << false
                                          << compares.arg(city, u"<=") << QVariantList{QStringLiteral("")};
    QTest::newRow("a count against blank compares")
        << QStringLiteral("{Summary.TotalPass} = ''") << false
        << compares.arg(QStringLiteral("s.\"TotalPass\""), u"=") << QVariantList{QStringLiteral("")};
    QTest::newRow("a number of a text against blank compares")
        << QStringLiteral("ToNumber({TestResults.Measured}) = ''") << true
        << compares.arg(QStringLiteral("CAST(%1 AS REAL)").arg(text(QStringLiteral("r.\"Measured\""))), u"=")
        << QVariantList{QStringLiteral("")};
    QTest::newRow("blank result line in a summary report")
        << QStringLiteral("{TestResults.Pass} = ''") << false
        << QStringLiteral("EXISTS (SELECT 1 FROM \"TestResults\" AS r WHERE r.\"RunID\" = s.\"RunID\" AND "
                          "%1 IS NULL)")
               .arg(text(QStringLiteral("r.\"Pass\"")))
        << QVariantList{};
    QTest::newRow("phone holding a mask's empty text")
        << QStringLiteral("{Summary.PhoneNumber} = ''") << false
        << QStringLiteral("%1 IS NULL").arg(phone(QStringLiteral("s.\"PhoneNumber\""))) << EmptyPhoneValues;
    QTest::newRow("a mask's empty text typed is blank")
        << QStringLiteral("'_______________' = {Summary.PhoneNumber}") << false
        << QStringLiteral("%1 IS NULL").arg(phone(QStringLiteral("s.\"PhoneNumber\""))) << EmptyPhoneValues;
    QTest::newRow("not a mask's empty text")
        << QStringLiteral("'_______________' <> {Summary.PhoneNumber}") << false
        << QStringLiteral("? COLLATE \"SearchText\" <> %1").arg(phone(QStringLiteral("s.\"PhoneNumber\"")))
        << QVariantList{QStringLiteral("")} + EmptyPhoneValues;
    QTest::newRow("a mask's empty text elsewhere stays as typed")
        << QStringLiteral("{Summary.City} = '_______________'") << false << compares.arg(city, u"=")
        << QVariantList{QStringLiteral("_______________")};
    QTest::newRow("empty phone texts before the pattern")
        << QStringLiteral("{Summary.AltPhoneNum} LIKE '(509)*'") << false
        << QStringLiteral("search_match(%1, ?)").arg(phone(QStringLiteral("s.\"AltPhoneNum\"")))
        << EmptyPhoneValues + QVariantList{QStringLiteral("(509)*")};
}

void tst_FormulaTranslator::translatesToBoundSql()
{
    QFETCH(QString, formula);
    QFETCH(bool, resultsScope);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);

    const auto condition = FormulaTranslator::translate(
        formula, resultsScope ? FormulaTranslator::Scope::Results : FormulaTranslator::Scope::Summary, Today,
        EmptyPhoneTexts);
    QCOMPARE(condition.error, QString());
    QCOMPARE(condition.sql, sql);
    QCOMPARE(condition.values, values);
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
    QTest::newRow("always true") << QStringLiteral("{Summary.TotalPass}>=3 OR 1=1")
                                 << QStringLiteral("a comparison must name a field");
    QTest::newRow("text tautology") << QStringLiteral("{Summary.FirstName} = 'x' OR 'y'='y'")
                                    << QStringLiteral("a comparison must name a field");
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
                                 << QStringLiteral("Date(2026,2,30) is not a date");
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
