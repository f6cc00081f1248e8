/*
 * Checks the parameter value rules, keyed by a type code held as text. Validate turns a typed
 * value, the stored settings and list codes into a verdict carrying the value to store and flags
 * for a cut or over-long value. RefusalText and FormText build the refusal message, and
 * CellTypeKeyFilter decides per key what reaches a grid cell. ListEntries, IsListCode and
 * DisplayText pair list codes with their shown text. Texts come from the local catalogue function,
 * so each expected message is built from its fixed entries. Unknown types, 9 and x, show that
 * input passes through untouched.
 */
#include "Orvel/testprogram/data/ParmValueRules.h"

#include <QTest>

using namespace vesk;

namespace {

// A default QChar is the null character; rows expect it wherever the filter swallows a key.
const QChar swallowed;
const QChar escape(GridKeys::Escape);
const QChar backspace(GridKeys::Backspace);

// Gives the texts the rules look up by number: 13035 and 13036 frame a refusal, and 20001 and
// 20002 are list entries. Any other number comes back as # and the number, so an unexpected lookup
// shows in a failed comparison.
QString catalogue(int id)
{
    switch (id) {
    case 13035: return QStringLiteral("Only settings of");
    case 13036: return QStringLiteral("are allowed.");
    case 20001: return QStringLiteral("Yes");
    case 20002: return QStringLiteral("No");
    default: return QStringLiteral("#%1").arg(id);
    }
}

} // namespace

class tst_ParmValueRules : public QObject {
    Q_OBJECT

private slots:
    void validate_data();
    void validate();
    void refusalText();
    void keyFilter_data();
    void keyFilter();
    void listEntries();
    void displayText_data();
    void displayText();
};

void tst_ParmValueRules::validate_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("parmInfo");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<bool>("tooLong");

    // Shared settings for the range rows; an accepted number must lie between these bounds.
    const QString range = QStringLiteral("1 to 799");
    // Type 5 takes a number with one trailing letter and stores the letter in capitals, so 384l is
    // kept as 384L.
    QTest::newRow("5: small letter in capitals") << "5"
                                                 << "384l" << range << "" << true << "384L" << false << false;
    QTest::newRow("5: out of range") << "5"
                                     << "900L" << range << "" << false << "" << false << false;
    QTest::newRow("5: letter alone") << "5"
                                     << "L" << range << "" << false << "" << false << false;
    // Even with no settings the lone letter is refused, so a number must come before the letter.
    QTest::newRow("5: letter alone, no settings") << "5"
                                                  << "L"
                                                  << ""
                                                  << "" << false << "" << false << false;
    QTest::newRow("5: no letter, trimmed") << "5"
                                           << " 12 " << range << "" << true << "12" << false << false;
    // Only one letter may follow the number.
    QTest::newRow("5: two letters") << "5"
                                    << "12LM"
                                    << ""
                                    << "" << false << "" << false << false;
    // Type 1 accepts a signed decimal and stores it with the blanks around it removed.
    QTest::newRow("1: signed decimal") << "1"
                                       << " -1.5 "
                                       << "-5 to 5"
                                       << "" << true << "-1.5" << false << false;
    QTest::newRow("1: minus alone") << "1"
                                    << "-"
                                    << ""
                                    << "" << false << "" << false << false;
    QTest::newRow("1: pasted text, no settings") << "1"
                                                 << "abc"
                                                 << ""
                                                 << "" << false << "" << false << false;
    // A blank value trims to empty and is accepted while no settings are stored; the next row
    // shows that empty is refused once a range exists.
    QTest::newRow("1: empty, no settings") << "1"
                                           << " "
                                           << ""
                                           << "" << true << "" << false << false;
    QTest::newRow("1: empty against settings") << "1"
                                               << ""
                                               << "1 to 5"
                                               << "" << false << "" << false << false;
    QTest::newRow("1: any number, no settings") << "1"
                                                << "-123456.5"
                                                << ""
                                                << "" << true << "-123456.5" << false << false;
    // Fifty characters is the longest value kept; at 51 the verdict sets tooLong instead of
    // checking the number.
    QTest::newRow("1: 50 digits") << "1" << QString(50, u'9') << ""
                                  << "" << true << QString(50, u'9') << false << false;
    QTest::newRow("1: 51 digits") << "1" << QString(51, u'9') << ""
                                  << "" << false << "" << false << true;
    // Type 6 with 51 characters is refused for its length, though its number, 1, lies inside 1 to
    // 5.
    QTest::newRow("6: 51 characters in range") << "6" << QString(50, u'0') + "1"
                                               << "1 to 5"
                                               << "" << false << "" << false << true;
    // Bounds given high to low still admit 5, so the range check does not depend on their order.
    QTest::newRow("1: reversed range") << "1"
                                       << "5"
                                       << "10 to 1"
                                       << "" << true << "5" << false << false;
    // A comma list of settings admits only the listed values, and 3 is not among 1, 2 and 4.
    QTest::newRow("1: listed settings") << "1"
                                        << "3"
                                        << "1,2,4"
                                        << "" << false << "" << false << false;
    // 2140000063 exceeds the upper bound 2140000000 by 63, so the comparison must keep that
    // difference to refuse it.
    QTest::newRow("1: double precision bound") << "1"
                                               << "2140000063"
                                               << "1 to 2140000000"
                                               << "" << false << "" << false << false;
    // Type 6 takes whole numbers without a sign; type 7 further down also allows a minus.
    QTest::newRow("6: sign refused") << "6"
                                     << "-3"
                                     << ""
                                     << "" << false << "" << false << false;
    QTest::newRow("6: whole number") << "6"
                                     << "42"
                                     << "0 to 100"
                                     << "" << true << "42" << false << false;
    QTest::newRow("7: signed whole") << "7"
                                     << "-3"
                                     << "-5 to 5"
                                     << "" << true << "-3" << false << false;
    QTest::newRow("7: decimal refused") << "7"
                                        << "1.5"
                                        << ""
                                        << "" << false << "" << false << false;
    QTest::newRow("7: empty, no settings") << "7"
                                           << ""
                                           << ""
                                           << "" << true << "" << false << false;
    QTest::newRow("5: empty, no settings") << "5"
                                           << ""
                                           << ""
                                           << "" << true << "" << false << false;
    // Type 3 is a list of items: commas and semicolons both split, blanks go, letters are
    // capitalised and the items are joined again with commas, so 1, 2m;3 becomes 1,2M,3.
    QTest::newRow("3: rebuilt") << "3"
                                << "1, 2m;3"
                                << ""
                                << "" << true << "1,2M,3" << false << false;
    // Letters survive only in the order L, M, U; in 12UL the L comes after U and is dropped, while
    // 7lmu keeps all three.
    QTest::newRow("3: letters in order once") << "3"
                                              << "12UL"
                                              << ""
                                              << "" << true << "12U" << false << false;
    QTest::newRow("3: all three letters") << "3"
                                          << "7lmu"
                                          << ""
                                          << "" << true << "7LMU" << false << false;
    // The range applies to each item's number with its letter set aside, so 799L passes 1 to 799.
    QTest::newRow("3: item with letter in range")
        << "3"
        << "1,799L" << range << "" << true << "1,799L" << false << false;
    // One item out of range refuses the whole value, and nothing is stored.
    QTest::newRow("3: refused item keeps nothing") << "3"
                                                   << "1,900" << range << "" << false << "" << false << false;
    // Separators alone leave no item, which gives an accepted empty value.
    QTest::newRow("3: no number left") << "3"
                                       << ",;,"
                                       << ""
                                       << "" << true << "" << false << false;
    QTest::newRow("3: emptied, with settings") << "3"
                                               << "" << range << "" << true << "" << false << false;
    // 58 characters with commas at positions 45, 48 and 53: cut before 48.
    const QString kept = QString("1234,").repeated(9) + "12";
    // The cut falls at the last comma that leaves at most 50 characters: kept is 47 characters,
    // while cutting at 53 would keep 52. The value is still accepted, with truncated reporting the
    // cut.
    QTest::newRow("3: 58 characters cut") << "3" << kept + ",1234,12345"
                                          << ""
                                          << "" << true << kept << true << false;
    // A single 51-character item has no comma to cut at, so it is refused as too long instead.
    QTest::newRow("3: one item too long") << "3" << QString(51, u'1') << ""
                                          << "" << false << "" << false << true;
    // Type 2 matches a whole list code; parmInfo holds the shown entries and codes holds the
    // values to match.
    QTest::newRow("2: whole code") << "2"
                                   << "Yes"
                                   << "n$Yes,n$No"
                                   << "Yes,No" << true << "Yes" << false << false;
    // Only part of a code, such as es, is refused.
    QTest::newRow("2: part of a code") << "2"
                                       << "es"
                                       << "n$Yes,n$No"
                                       << "Yes,No" << false << "" << false << false;
    // Type 4 keeps free text exactly, blanks at either end included.
    QTest::newRow("4: free text") << "4"
                                  << " any text "
                                  << ""
                                  << "" << true << " any text " << false << false;
    QTest::newRow("4: too long") << "4" << QString(51, u'x') << ""
                                 << "" << false << "" << false << true;
    // An unknown type accepts the value as typed and ignores the settings.
    QTest::newRow("unknown type") << "9"
                                  << "x"
                                  << "1 to 2"
                                  << "" << true << "x" << false << false;
    // Refused for the length, whatever the settings say of the number; other
    // refusals are for what the value is, not its length.
    QTest::newRow("5: 50 digits and a letter") << "5" << QString(50, u'1') + "L"
                                               << ""
                                               << "" << false << "" << false << true;
    QTest::newRow("1: out of range") << "1"
                                     << "9"
                                     << "1 to 5"
                                     << "" << false << "" << false << false;
    QTest::newRow("1: long letters") << "1" << QString(60, u'x') << ""
                                     << "" << false << "" << false << false;
}

// Every row runs the same checks: the stored value only when accepted, and both flags and the
// length bound always.
void tst_ParmValueRules::validate()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, parmInfo);
    QFETCH(QString, codes);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    QFETCH(bool, truncated);
    QFETCH(bool, tooLong);
    const ParmValueRules::Verdict verdict = ParmValueRules::Validate(type, value, parmInfo, codes);
    QCOMPARE(verdict.ok, ok);
    if (ok) {
        QCOMPARE(verdict.value, stored);
        QVERIFY(!verdict.value.isNull()); // an empty value is an empty text, never a Null
    }
    QCOMPARE(verdict.truncated, truncated);
    QCOMPARE(verdict.tooLong, tooLong);
    // Checked for refused values too, so no verdict carries a value over the limit.
    QVERIFY(verdict.value.size() <= ParmValueRules::MaxValueLength);
}

void tst_ParmValueRules::refusalText()
{
    // The settings text is set between catalogue entries 13035 and 13036, with one blank on each
    // side.
    QCOMPARE(ParmValueRules::RefusalText("1 to 799", catalogue),
             QStringLiteral("Only settings of 1 to 799 are allowed."));
    // Without stored settings the refusal names the type's form.
    QCOMPARE(ParmValueRules::RefusalText(ParmValueRules::FormText(" 7"), catalogue),
             QStringLiteral("Only settings of whole numbers (up to 50 characters) are allowed."));
}

void tst_ParmValueRules::keyFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QChar>("passed");
    QTest::addColumn<QString>("newText");

    // For types 1 and 7 a minus clears the cell and is passed on, so a sign can only start a
    // number.
    QTest::newRow("1: minus starts anew") << "1"
                                          << "12" << QChar(u'-') << QChar(u'-') << "";
    // A second decimal point is swallowed and the text is left as it was.
    QTest::newRow("1: second point") << "1"
                                     << "1.5" << QChar(u'.') << swallowed << "1.5";
    QTest::newRow("1: letter") << "1"
                               << "1" << QChar(u'a') << swallowed << "1";
    // Escape is passed on and the text kept for every type tried with it.
    QTest::newRow("1: Escape keeps text") << "1"
                                          << "12" << escape << escape << "12";
    // Type 2 cells take no typed keys, only Escape.
    QTest::newRow("2: every key") << "2"
                                  << "Yes" << QChar(u'1') << swallowed << "Yes";
    QTest::newRow("2: Escape") << "2"
                               << "Yes" << escape << escape << "Yes";
    // Type 3 passes commas and band letters but swallows blanks.
    QTest::newRow("3: comma") << "3"
                              << "1" << QChar(u',') << QChar(u',') << "1";
    QTest::newRow("3: band letter") << "3"
                                    << "1" << QChar(u'm') << QChar(u'm') << "1";
    QTest::newRow("3: blank") << "3"
                              << "1" << QChar(u' ') << swallowed << "1";
    QTest::newRow("4: anything") << "4"
                                 << "" << QChar(u'%') << QChar(u'%') << "";
    QTest::newRow("5: band letter") << "5"
                                    << "1" << QChar(u'U') << QChar(u'U') << "1";
    // Type 5 passes a band letter but swallows the comma that type 3 allows.
    QTest::newRow("5: comma") << "5"
                              << "1" << QChar(u',') << swallowed << "1";
    QTest::newRow("6: digit") << "6"
                              << "1" << QChar(u'0') << QChar(u'0') << "1";
    // Type 6 swallows a minus but passes digits and Backspace.
    QTest::newRow("6: minus") << "6"
                              << "1" << QChar(u'-') << swallowed << "1";
    QTest::newRow("6: Backspace") << "6"
                                  << "1" << backspace << backspace << "1";
    QTest::newRow("7: minus starts anew") << "7"
                                          << "12" << QChar(u'-') << QChar(u'-') << "";
    // Type 7 swallows the decimal point that type 1 allows.
    QTest::newRow("7: point") << "7"
                              << "12" << QChar(u'.') << swallowed << "12";
    // An unknown type passes any key and leaves the text alone.
    QTest::newRow("unknown type") << "x"
                                  << "" << QChar(u'z') << QChar(u'z') << "";
}

void tst_ParmValueRules::keyFilter()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QChar, key);
    QFETCH(QChar, passed);
    QFETCH(QString, newText);
    // The filter returns the key to hand on and the cell text after it.
    const GridKeys::Typed typed = ParmValueRules::CellTypeKeyFilter(type, text, key);
    QCOMPARE(typed.key, passed);
    QCOMPARE(typed.text, newText);
}

void tst_ParmValueRules::listEntries()
{
    // Display entries and codes pair by position; an unpaired entry is left out.
    const QList<ParmValueRules::ListEntry> entries =
        ParmValueRules::ListEntries("r$20001, n$Maybe ,plain,r$20002", "Y, M,P", catalogue);
    // Four entries meet three codes, so the fourth, r$20002, is dropped. r$ entries are looked up
    // in the catalogue, n$ entries are taken as trimmed text, and codes are trimmed too.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].code, QStringLiteral("Y"));
    QCOMPARE(entries[0].text, QStringLiteral("Yes"));
    QCOMPARE(entries[1].code, QStringLiteral("M"));
    QCOMPARE(entries[1].text, QStringLiteral("Maybe"));
    // An entry without a prefix shows its code, P, not its own text.
    QCOMPARE(entries[2].text, QStringLiteral("P"));
    // Matching trims the value, and an empty value matches no code.
    QVERIFY(ParmValueRules::IsListCode(" M ", "Y, M,P"));
    QVERIFY(!ParmValueRules::IsListCode("", "Y, M,P"));
}

void tst_ParmValueRules::displayText_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("list code") << "2"
                               << "Y"
                               << "Yes";
    // A numeric code is shown as stored even though its entry reads Zero.
    QTest::newRow("numeric code is shown as stored") << "2"
                                                     << "0"
                                                     << "0";
    // A code missing from the list is shown unchanged.
    QTest::newRow("unlisted code") << "2"
                                   << "Q"
                                   << "Q";
    // Only type 2 maps codes to text; other types show the value as stored.
    QTest::newRow("not a list") << "4"
                                << "Y"
                                << "Y";
}

void tst_ParmValueRules::displayText()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    // The list pairs r$20001, r$20002 and n$Zero with the codes Y, N and 0.
    QCOMPARE(ParmValueRules::DisplayText(type, value, "r$20001,r$20002,n$Zero", "Y,N,0", catalogue), shown);
}

QTEST_GUILESS_MAIN(tst_ParmValueRules)
#include "tst_ParmValueRules.moc"
