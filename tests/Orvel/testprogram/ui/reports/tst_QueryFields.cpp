/*
 * Checks how QueryFields turns the Report tab's search fields into a selection formula: how each
 * field's text becomes a condition, which forms the unquoted fields refuse, when the advanced text
 * or the run id takes over, and how the history lists grow. Fields are set with setText and
 * phoneText, then BuildSelectionFormula is called; a field's history changes only through that
 * call, and the state list only through StateLostFocus. The last test runs the query examples and
 * the table items through FormulaTranslator, so that each one either becomes a condition or is
 * refused.
 */
#include "Orvel/testprogram/data/PhoneText.h"
#include "Orvel/testprogram/ui/reports/FormulaTranslator.h"
#include "Orvel/testprogram/ui/reports/QueryFields.h"

#include <QTest>

using namespace vesk;

namespace {
// The phone mask with no digit typed. It goes into both phoneEmptyText and phoneText, so a phone
// field left as the mask adds no condition, as the "blanks only" row shows.
const QString CdmaEmpty = QStringLiteral("(___) ___-____");
}

class tst_QueryFields : public QObject {
    Q_OBJECT

private slots:
    void normalSearchFormula_data();
    void normalSearchFormula();
    void unquotedFieldsAcceptOnlyTheirForm_data();
    void unquotedFieldsAcceptOnlyTheirForm();
    void advancedTextOnlyWhenAllThreeHold_data();
    void advancedTextOnlyWhenAllThreeHold();
    void byRunNamesOnlyTheLastRun();
    void historyKeepsTenNewestWithoutRepeats();
    void historySkipsStateAndAbortedFields();
    void stateListTakesNewStatesExactly();
    void copyAndClear();
    void hintsAndPhoneMasks();
    void insertAdvancedItem_data();
    void insertAdvancedItem();
    void everyExampleParsesOrIsRefused();
};

// Each row sets fields as "index=value" (index "phone" for the phone field).
void tst_QueryFields::normalSearchFormula_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("formula");

    QTest::newRow("all empty") << QStringList{} << QString();
    QTest::newRow("blanks only") << QStringList{QStringLiteral("1=   "),
                                                QStringLiteral("phone=(___) ___-____")}
                                 << QString();
    // Field 8 always gets " HEX" appended inside the quotes. A "*" in the value turns the equality
    // into Uppercase(...) LIKE, with the value trimmed and uppercased, so " abc* " becomes 'ABC*
    // HEX'.
    QTest::newRow("serial") << QStringList{QStringLiteral("8=ABC123")}
                            << QStringLiteral("{Summary.PhoneSN} = 'ABC123 HEX'");
    QTest::newRow("serial wildcard") << QStringList{QStringLiteral("8=*ABC*")}
                                     << QStringLiteral("Uppercase({Summary.PhoneSN}) LIKE '*ABC* HEX'");
    QTest::newRow("serial wildcard trimmed and upper")
        << QStringList{QStringLiteral("8= abc* ")}
        << QStringLiteral("Uppercase({Summary.PhoneSN}) LIKE 'ABC* HEX'");
    // The serial as the report prints it takes no second suffix.
    QTest::newRow("serial as printed")
        << QStringList{QStringLiteral("8=ABC123 HEX")} << QStringLiteral("{Summary.PhoneSN} = 'ABC123 HEX'");
    // A trailing " hex" in any case, after a blank, is taken as the printed suffix and not
    // doubled, and the blanks around it are dropped. "ABCHEX" has no blank before HEX, so it still
    // gets its own suffix.
    QTest::newRow("serial as printed, other case, blanks around")
        << QStringList{QStringLiteral("8= ABC123  hex ")}
        << QStringLiteral("{Summary.PhoneSN} = 'ABC123 HEX'");
    QTest::newRow("serial wildcard as printed")
        << QStringList{QStringLiteral("8=*abc* Hex")}
        << QStringLiteral("Uppercase({Summary.PhoneSN}) LIKE '*ABC* HEX'");
    QTest::newRow("serial ending in HEX without a blank")
        << QStringList{QStringLiteral("8=ABCHEX")} << QStringLiteral("{Summary.PhoneSN} = 'ABCHEX HEX'");
    QTest::newRow("date") << QStringList{QStringLiteral("10=2026,12,07")}
                          << QStringLiteral("{Summary.Date} = Date(2026,12,07)");
    // A plain number gives " = 5". A leading comparison is joined to the field without blanks, and
    // the blanks around it are trimmed, as " >=3 " becomes "{Summary.TotalFail}>=3".
    QTest::newRow("count") << QStringList{QStringLiteral("11=5")}
                           << QStringLiteral("{Summary.TotalPass} = 5");
    QTest::newRow("count below") << QStringList{QStringLiteral("11=<5")}
                                 << QStringLiteral("{Summary.TotalPass}<5");
    QTest::newRow("failed at least") << QStringList{QStringLiteral("14= >=3 ")}
                                     << QStringLiteral("{Summary.TotalFail}>=3");
    QTest::newRow("text") << QStringList{QStringLiteral("6=WA USA")}
                          << QStringLiteral("{Summary.State} = 'WA USA'");
    // Conditions are joined with AND in field index order, not in the order they were set: field 1
    // comes before field 11 here.
    QTest::newRow("two fields in index order")
        << QStringList{QStringLiteral("11=>=3"), QStringLiteral("1=Dov*")}
        << QStringLiteral("Uppercase({Summary.FirstName}) LIKE 'DOV*' AND {Summary.TotalPass}>=3");
    // A single quote in the text turns into the wildcard "*", which moves the field to the
    // uppercased LIKE form. A field with neither quote nor wildcard, "Kyvo", stays an exact match
    // and keeps its case.
    QTest::newRow("quote becomes wildcard")
        << QStringList{QStringLiteral("1=Kyvo"), QStringLiteral("2=O'Brien")}
        << QStringLiteral("{Summary.FirstName} = 'Kyvo' AND "
                          "Uppercase({Summary.LastName}) LIKE 'O*BRIEN'");
    // Leading blanks are trimmed first, and every quote inside the value becomes "*", so the whole
    // text stays one LIKE pattern: "x' OR 'y'='y" becomes 'X* OR *Y*=*Y'.
    QTest::newRow("quotes after leading blanks")
        << QStringList{QStringLiteral("1=  x' OR 'y'='y")}
        << QStringLiteral("Uppercase({Summary.FirstName}) LIKE 'X* OR *Y*=*Y'");
    // The phone mask's unfilled underscores become "?" in a LIKE pattern. An underscore typed into
    // another field, StoreID's "A_B", is kept as it stands.
    QTest::newRow("phone partly typed, other underscores kept")
        << QStringList{QStringLiteral("9=A_B"), QStringLiteral("phone=(123) 555-____")}
        << QStringLiteral(
               "{Summary.StoreID} = 'A_B' AND Uppercase({Summary.PhoneNumber}) LIKE '(123) 555-\?\?\?\?'");
    QTest::newRow("phone complete") << QStringList{QStringLiteral("phone=(123) 555-0101")}
                                    << QStringLiteral("{Summary.PhoneNumber} = '(123) 555-0101'");
}

void tst_QueryFields::normalSearchFormula()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, formula);

    QueryFields query;
    query.phoneEmptyText = CdmaEmpty;
    query.phoneText = CdmaEmpty;
    // Each row is split at its first "=", so a value may itself hold "=". The key "phone" goes to
    // phoneText; every other key is parsed as a field index.
    for (const QString &field : fields) {
        const qsizetype eq = field.indexOf(u'=');
        const QString key = field.left(eq);
        if (key == QLatin1String("phone"))
            query.phoneText = field.mid(eq + 1);
        else
            query.setText(key.toInt(), field.mid(eq + 1));
    }
    // With false as the first argument, the run id 42 plays no part; byRunNamesOnlyTheLastRun
    // shows what true does.
    const QueryFields::Formula built = query.BuildSelectionFormula(false, 42);
    QCOMPARE(built.error, QString());
    QCOMPARE(built.text, formula);
}

void tst_QueryFields::unquotedFieldsAcceptOnlyTheirForm_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");

    // Count and date values go into the formula without quotes, so anything beyond their own form
    // is refused: an appended OR, a field reference, a statement, a word, a dashed date, or a date
    // that closes its parenthesis early.
    QTest::newRow("count widened") << QueryFields::PassedField << QStringLiteral(">=3 OR 1=1");
    QTest::newRow("count with field")
        << QueryFields::FailedField << QStringLiteral(">0 OR {Summary.TotalPass}>0");
    QTest::newRow("count statement") << QueryFields::PassedField << QStringLiteral("1; DROP TABLE Summary");
    QTest::newRow("count not a number") << QueryFields::FailedField << QStringLiteral("many");
    QTest::newRow("date dashed") << QueryFields::DateField << QStringLiteral("2026-12-07");
    QTest::newRow("date closing early") << QueryFields::DateField << QStringLiteral("2026,12,07) OR (1=1");
}

void tst_QueryFields::unquotedFieldsAcceptOnlyTheirForm()
{
    QFETCH(int, index);
    QFETCH(QString, value);

    QueryFields query;
    query.setText(index, value);
    const QueryFields::Formula built = query.BuildSelectionFormula(false, 1);
    // A refusal names the offending value, builds no text, and leaves the field's history
    // untouched.
    QVERIFY(!built.error.isEmpty());
    QVERIFY(built.error.contains(value));
    QCOMPARE(built.text, QString());
    QVERIFY(query.history(index).isEmpty());
}

// The advanced text is used only when all three flags are set; each of the other rows clears one
// flag, and the normal fields are used instead.
void tst_QueryFields::advancedTextOnlyWhenAllThreeHold_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("tabCurrent");
    QTest::addColumn<bool>("usesAdvanced");

    QTest::newRow("all set") << true << true << true << true;
    QTest::newRow("option frame hidden") << true << false << true << false;
    QTest::newRow("other tab") << true << true << false << false;
    QTest::newRow("normal chosen") << false << true << true << false;
}

void tst_QueryFields::advancedTextOnlyWhenAllThreeHold()
{
    QFETCH(bool, advanced);
    QFETCH(bool, visible);
    QFETCH(bool, tabCurrent);
    QFETCH(bool, usesAdvanced);

    QueryFields query;
    query.advancedSelected = advanced;
    query.searchTypeVisible = visible;
    query.reportTabCurrent = tabCurrent;
    // The blanks around the text are kept, because the expected result is this very string.
    query.advancedText = QStringLiteral(" {Summary.City} = 'Lake'  "); // used exactly as typed
    query.setText(5, QStringLiteral("Wendlin"));
    QCOMPARE(query.BuildSelectionFormula(false, 7).text,
             usesAdvanced ? query.advancedText : QStringLiteral("{Summary.City} = 'Wendlin'"));
}

// With by-run set, the result is only the run id condition, even over advanced text and a filled
// field, and no history is recorded.
void tst_QueryFields::byRunNamesOnlyTheLastRun()
{
    QueryFields query;
    query.advancedSelected = query.searchTypeVisible = query.reportTabCurrent = true;
    query.advancedText = QStringLiteral("{Summary.City} = 'Lake'");
    query.setText(1, QStringLiteral("Dovy"));
    QCOMPARE(query.BuildSelectionFormula(true, 42).text, QStringLiteral("{Summary.runId}=42"));
    QVERIFY(query.history(1).isEmpty()); // nothing else happens
}

// Eleven builds leave ten entries, newest first, so "name1" drops out.
void tst_QueryFields::historyKeepsTenNewestWithoutRepeats()
{
    QueryFields query;
    for (int i = 1; i <= 11; ++i) {
        query.setText(1, QStringLiteral("name%1").arg(i));
        query.BuildSelectionFormula(false, 0);
    }
    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("name%1").arg(i);
    QCOMPARE(query.history(1), expected);

    // Repeats are compared trimmed and without regard to case: " dov " matches "DOV", so nothing
    // is added and the stored spelling stays. A new entry is stored exactly as typed, blanks
    // included.
    query.setHistory(2, {QStringLiteral("DOV")});
    query.setText(2, QStringLiteral(" dov "));
    query.BuildSelectionFormula(false, 0);
    QCOMPARE(query.history(2), QStringList{QStringLiteral("DOV")});

    query.setText(2, QStringLiteral(" Kyvo "));
    query.BuildSelectionFormula(false, 0);
    QCOMPARE(query.history(2), (QStringList{QStringLiteral(" Kyvo "), QStringLiteral("DOV")}));
}

// A build records no history for the state and aborted fields, but does for an ordinary field such
// as 3.
void tst_QueryFields::historySkipsStateAndAbortedFields()
{
    QueryFields query;
    query.setText(QueryFields::StateField, QStringLiteral("WA USA"));
    query.setText(QueryFields::AbortedField, QStringLiteral("Yes"));
    query.setText(3, QStringLiteral("125 Oak St"));
    query.BuildSelectionFormula(false, 0);
    QVERIFY(query.history(QueryFields::StateField).isEmpty());
    QVERIFY(query.history(QueryFields::AbortedField).isEmpty());
    QCOMPARE(query.history(3), QStringList{QStringLiteral("125 Oak St")});
}

// The state list is not held to ten: starting from 64 entries, one new state makes 65. Here the
// repeat check counts case, so "s1" is new beside "S1" and goes first. Text of blanks only adds
// nothing.
void tst_QueryFields::stateListTakesNewStatesExactly()
{
    QueryFields query;
    QStringList states;
    for (int i = 0; i < 64; ++i)
        states << QStringLiteral("S%1").arg(i);
    query.setHistory(QueryFields::StateField, states);

    query.setText(QueryFields::StateField, QStringLiteral("S1"));
    query.StateLostFocus();
    QCOMPARE(query.history(QueryFields::StateField).size(), 64);

    query.setText(QueryFields::StateField, QStringLiteral("s1")); // case counts here
    query.StateLostFocus();
    QCOMPARE(query.history(QueryFields::StateField).size(), 65);
    QCOMPARE(query.history(QueryFields::StateField).first(), QStringLiteral("s1"));

    query.setText(QueryFields::StateField, QStringLiteral("   "));
    query.StateLostFocus();
    QCOMPARE(query.history(QueryFields::StateField).size(), 65);
}

// CopyCustToQuery fills fields 1 and 2 and phoneText. ClearAll then empties fields 1 to FieldCount
// and the advanced text, resets phoneText to phoneEmptyText and keeps the histories, so the next
// build gives an empty formula.
void tst_QueryFields::copyAndClear()
{
    QueryFields query;
    query.phoneEmptyText = CdmaEmpty;
    query.CopyCustToQuery(QStringLiteral("Dovy"), QStringLiteral("Perkwin"),
                          QStringLiteral("(555) 123-4567"));
    QCOMPARE(query.text(1), QStringLiteral("Dovy"));
    QCOMPARE(query.text(2), QStringLiteral("Perkwin"));
    QCOMPARE(query.phoneText, QStringLiteral("(555) 123-4567"));

    query.setText(17, QStringLiteral("Yes"));
    query.advancedText = QStringLiteral("{Summary.City} = 'x'");
    query.setHistory(1, {QStringLiteral("kept")});
    query.ClearAll();
    for (int i = 1; i <= QueryFields::FieldCount; ++i)
        QVERIFY(query.text(i).isEmpty());
    QVERIFY(query.advancedText.isEmpty());
    QCOMPARE(query.phoneText, CdmaEmpty);
    QCOMPARE(query.history(1), QStringList{QStringLiteral("kept")});
    QCOMPARE(query.BuildSelectionFormula(false, 0).text, QString());
}

// The hint ids are pinned as plain numbers, and indices 0 and 18 give the same one. EmptyTextId
// gives 0 for "AMPS".
void tst_QueryFields::hintsAndPhoneMasks()
{
    QCOMPARE(QueryFields::hintId(0), 13065);
    QCOMPARE(QueryFields::hintId(18), 13065);
    QCOMPARE(QueryFields::hintId(14), 13059);
    QCOMPARE(PhoneText::EmptyTextId(QStringLiteral("GSM")), 11202);
    QCOMPARE(PhoneText::EmptyTextId(QStringLiteral("AMPS")), 0);
}

void tst_QueryFields::insertAdvancedItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");

    // The span from start to start+length is replaced by the item, and the caret lands just after
    // it. For "x = 'old' y", start 4 and length 5 remove "'old'", and the caret is 4 + 14 = 18.
    QTest::newRow("into empty") << QString() << 0 << 0 << QStringLiteral("{Summary.City}") << 14;
    QTest::newRow("at the caret") << QStringLiteral("AB") << 1 << 0 << QStringLiteral("A{Summary.City}B")
                                  << 15;
    QTest::newRow("at the end") << QStringLiteral("AB") << 2 << 0 << QStringLiteral("AB{Summary.City}") << 16;
    QTest::newRow("replacing the selection")
        << QStringLiteral("x = 'old' y") << 4 << 5 << QStringLiteral("x = {Summary.City} y") << 18;
}

void tst_QueryFields::insertAdvancedItem()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, result);
    QFETCH(int, caret);

    const auto inserted =
        QueryFields::InsertAdvSearchItem(text, start, length, QStringLiteral("{Summary.City}"));
    QCOMPARE(inserted.text, result);
    QCOMPARE(inserted.caret, caret);
}

// The examples name columns the summary does not have and one is malformed:
// those must come back as a readable refusal, the others as conditions.
void tst_QueryFields::everyExampleParsesOrIsRefused()
{
    QStringList refused;
    for (const QString &example : QueryFields::queryExamples()) {
        const auto condition =
            FormulaTranslator::translate(example, FormulaTranslator::Scope::Summary, QDate(2026, 12, 12));
        // ok() must agree with the SQL: a refused example carries no SQL, and an accepted one
        // always has some.
        QCOMPARE(condition.sql.isEmpty(), !condition.ok());
        if (!condition.ok())
            refused << example;
    }
    // Exactly the examples at positions 0, 12, 13, 16 and 20 are refused, in that order.
    QCOMPARE(refused, (QStringList{QueryFields::queryExamples().at(0), QueryFields::queryExamples().at(12),
                                   QueryFields::queryExamples().at(13), QueryFields::queryExamples().at(16),
                                   QueryFields::queryExamples().at(20)}));
    // Every column listed for the condition and results tables, written as "field = '1'", must
    // translate in the Results scope.
    for (const QString &field : QueryFields::conditionTableItems() + QueryFields::resultsTableItems()) {
        const auto condition = FormulaTranslator::translate(
            field + QStringLiteral(" = '1'"), FormulaTranslator::Scope::Results, QDate(2026, 12, 12));
        QVERIFY2(condition.ok(), qPrintable(condition.error));
    }
}

QTEST_GUILESS_MAIN(tst_QueryFields)
#include "tst_QueryFields.moc"
