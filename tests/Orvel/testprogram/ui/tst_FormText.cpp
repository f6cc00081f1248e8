/*
 * Checks three FormText helpers against table-driven rows. ReplaceQuotes trims outer blanks and
 * replaces each apostrophe and backtick with ^ in caret mode or * otherwise. DoubleAmpersands
 * turns each & into &&. InputMaskOf turns a phone mask into a QLineEdit input mask. The inputMask
 * slot also applies that mask to a real QLineEdit and compares the text an empty field displays.
 */
#include "Orvel/testprogram/ui/FormText.h"

#include <QLineEdit>
#include <QTest>

using namespace vesk;

class tst_FormText : public QObject {
    Q_OBJECT
private slots:
    void replaceQuotes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("caretMode");
        QTest::addColumn<QString>("expected");
        // With caretMode true, all three quote characters become ^; the false row below gives * in
        // the same places.
        QTest::newRow("one quote, two accents, caret") << "O'Br`ie`n" << true << "O^Br^ie^n";
        QTest::newRow("one quote, two accents, wildcard") << "O'Br`ie`n" << false << "O*Br*ie*n";
        QTest::newRow("no quotes") << "Plan A" << true << "Plan A";
        QTest::newRow("outer blanks go") << "  Plan A  " << true << "Plan A";
        // With leading blanks a scan bounded by the trimmed length would miss
        // the quote at the end; the condition must not reach a query intact.
        QTest::newRow("quote at the end behind leading blanks")
            << "   x' OR 'y'='y" << false << "x* OR *y*=*y";
        QTest::newRow("empty") << "" << false << "";
    }
    void replaceQuotes()
    {
        QFETCH(QString, name);
        QFETCH(bool, caretMode);
        QFETCH(QString, expected);
        QCOMPARE(FormText::ReplaceQuotes(name, caretMode), expected);
    }

    void doubleAmpersands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two single") << "R&D & Co"
                                    << "R&&D && Co";
        QTest::newRow("none") << "Plan"
                              << "Plan";
        // Doubling ignores existing pairs: each of the two ampersands becomes two, giving four in
        // a row.
        QTest::newRow("already doubled doubles again") << "a&&b"
                                                       << "a&&&&b";
    }
    void doubleAmpersands()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FormText::DoubleAmpersands(text), expected);
    }

    void inputMask_data()
    {
        QTest::addColumn<QString>("phoneMask");
        QTest::addColumn<QString>("inputMask");
        QTest::addColumn<QString>("emptyText");
        // Each # becomes the digit placeholder 0, and ";_" sets the blank character, so the ten #
        // give ten underscores in the empty text.
        QTest::newRow("CDMA/TDMA") << "(###) ###-####"
                                   << "(000) 000-0000;_"
                                   << "(___) ___-____";
        QTest::newRow("GSM") << "###############"
                             << "000000000000000;_"
                             << "_______________";
        // An empty phone mask gives an empty input mask, which leaves the field unmasked with
        // nothing displayed.
        QTest::newRow("none") << ""
                              << ""
                              << "";
        // A is itself a QLineEdit mask character, so it is escaped as \A to appear literally, and
        // the field shows "A_".
        QTest::newRow("mask letters shown as they are") << "A#"
                                                        << "\\A0;_"
                                                        << "A_";
    }
    void inputMask()
    {
        QFETCH(QString, phoneMask);
        QFETCH(QString, inputMask);
        QFETCH(QString, emptyText);
        QCOMPARE(FormText::InputMaskOf(phoneMask), inputMask);
        // What the operator sees in an empty field is the empty phone text.
        QLineEdit field;
        // QLineEdit parses the mask itself, so a wrong escape or blank character shows up in
        // displayText.
        field.setInputMask(inputMask);
        QCOMPARE(field.displayText(), emptyText);
    }
};

QTEST_MAIN(tst_FormText)
#include "tst_FormText.moc"
