// How a search compares texts, in the program and in SQL on every connection
// the database layer opens.

#include "tests/Orvel/testprogram/data/TestFixtures.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/SearchText.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

// Each *_data slot fills a table of rows, and the slot of the same name without _data runs once
// per row. That slot reads the row's columns with QFETCH, so column names and types must match on
// both sides.
class tst_SearchText : public QObject {
    Q_OBJECT

private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("order"); // -1 stored first, 0 equal, 1 typed first
        QTest::newRow("equal") << "Bob"
                               << "Bob" << 0;
        QTest::newRow("other case") << "Bob"
                                    << "bOB" << 0;
        QTest::newRow("blank before") << " Bob"
                                      << "bob" << 0;
        // Trailing blanks on the stored side are dropped. A text padded with blanks to a fixed
        // width therefore equals the typed text without them.
        QTest::newRow("blanks after (padding)") << "Quick Check         "
                                                << "quick check" << 0;
        QTest::newRow("blanks around what is typed") << "Bob"
                                                     << "  BOB " << 0;
        // Blanks inside a text are kept, not collapsed. At the fifth character the stored text has
        // its second blank where the typed one has 'A', and the blank orders first, so the result
        // is -1.
        QTest::newRow("blanks inside count") << "Bob  Ann"
                                             << "Bob Ann" << -1;
        // Both sides are empty once their blanks are dropped, so they compare equal.
        QTest::newRow("empty and blanks") << "   "
                                          << "" << 0;
        QTest::newRow("empty before a text") << ""
                                             << "a" << -1;
        // Case is folded fully, not letter by letter: ß becomes "ss", so the six letters of Strauß
        // equal the seven of STRAUSS.
        QTest::newRow("sharp s and SS") << QStringLiteral("Strauß") << "STRAUSS" << 0;
        QTest::newRow("accented, other case") << QStringLiteral("josé") << QStringLiteral("JOSÉ") << 0;
        // Accents are not stripped. The unaccented "Jose" orders before "José".
        QTest::newRow("accent counts") << QStringLiteral("Jose") << QStringLiteral("José") << -1;
        // The order itself ignores case. Without case, c < d gives -1, whereas a plain code-unit
        // order would put 'A' (0x41) before 'a' (0x61) and give +1.
        QTest::newRow("order ignores case") << "abc"
                                            << "ABD" << -1;
    }
    void compare()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, order);
        // compare may return any negative or positive size, so only its sign is checked; -5
        // becomes -1.
        const auto sign = [](int n) { return (n > 0) - (n < 0); };
        QCOMPARE(sign(SearchText::compare(stored, typed)), order);
        // Swapping the two texts must flip the sign, so the order holds both ways; for equal rows
        // -0 is 0.
        QCOMPARE(sign(SearchText::compare(typed, stored)), -order);
    }

    // In a pattern, * stands for any run of characters, none included, and ? for exactly one. The
    // pattern must cover the whole stored text, with case and blanks around it ignored as in
    // compare.
    void matches_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("whole text") << "Bob"
                                    << "bob" << true;
        QTest::newRow("blank before the stored text") << " Bob"
                                                      << "BOB*" << true;
        QTest::newRow("blank after the stored text") << "Bob "
                                                     << "*ob" << true;
        // An empty pattern finds only texts that are empty once their blanks are dropped: "" and "
        // " match, "Bob" does not.
        QTest::newRow("empty pattern, empty text") << ""
                                                   << "" << true;
        QTest::newRow("empty pattern, blanks") << "   "
                                               << "" << true;
        QTest::newRow("empty pattern, a text") << "Bob"
                                               << "" << false;
        QTest::newRow("star, empty text") << ""
                                          << "*" << true;
        QTest::newRow("one character") << "Bob"
                                       << "b?b" << true;
        // ? needs exactly one character, and "Bb" has none between its two b's.
        QTest::newRow("one character is not none") << "Bb"
                                                   << "b?b" << false;
        QTest::newRow("middle") << "DEMO1234 HEX"
                                << "*1234*" << true;
        // This pattern ends without a star, so the stored text's trailing padding must be dropped
        // for "*1234 hex" to reach its end.
        QTest::newRow("suffix") << "DEMO1234 HEX        "
                                << "*1234 hex" << true;
        // A first star that took all of "XbXc" would leave nothing for b. The match must give
        // characters back until the star covers only "X".
        QTest::newRow("backtracking star") << "aXbXc"
                                           << "a*b*c" << true;
        // The emoji lies beyond the basic plane and takes two UTF-16 units in a QString. The ?
        // must take the whole character, so "x?y" matches these three characters.
        QTest::newRow("beyond the basic plane")
            << QString::fromUcs4(U"x\U0001F600y") << QStringLiteral("x?y") << true;
        // Patterns fold ß to "ss" as compare does.
        QTest::newRow("sharp s") << QStringLiteral("Strauß") << "STRAUSS" << true;
    }
    void matches()
    {
        QFETCH(QString, stored);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(SearchText::matches(stored, pattern), matches);
    }

    // The number a search reads from a text compared with a number: the one
    // the text begins with after blanks, its unit after it; none when it
    // begins with no number.
    void number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("number"); // invalid: no number
        const QVariant none;
        // A whole number comes back as a qlonglong (5LL). One with a point or an exponent comes
        // back as a double, as "5." gives 5.0, and the test checks the type as well.
        QTest::newRow("whole") << "5" << QVariant(5LL);
        QTest::newRow("with a unit") << " 12.5 dBm" << QVariant(12.5);
        QTest::newRow("negative with a unit") << "-3 dBm" << QVariant(-3LL);
        QTest::newRow("point first") << " .94" << QVariant(0.94);
        QTest::newRow("negative point first") << "-.5" << QVariant(-0.5);
        QTest::newRow("plus sign") << "+7" << QVariant(7LL);
        QTest::newRow("point last") << "5." << QVariant(5.0);
        QTest::newRow("leading zeros") << " 019" << QVariant(19LL);
        QTest::newRow("zero") << "0" << QVariant(0LL);
        QTest::newRow("exponent") << "1.5e3 Hz" << QVariant(1500.0);
        QTest::newRow("negative exponent") << "25E-1" << QVariant(2.5);
        // An E with no digits after it is no exponent: "3 E" and "3Ex" both read as the whole
        // number 3.
        QTest::newRow("E of a unit") << "3 E" << QVariant(3LL);
        QTest::newRow("E without digits") << "3Ex" << QVariant(3LL);
        // The reading stops at the second point, so "1.2.3" gives 1.2.
        QTest::newRow("second point ends it") << "1.2.3" << QVariant(1.2);
        QTest::newRow("tab before") << "\t4" << QVariant(4LL);
        // Twenty nines exceed qint64, whose largest value is about 9.2e18. The value comes back as
        // the double 1e20 instead.
        QTest::newRow("beyond a whole number") << "99999999999999999999" << QVariant(1e20);
        QTest::newRow("empty") << "" << none;
        QTest::newRow("blanks") << "   " << none;
        // Brackets, blanks, dashes and underscores are no digits, so the empty text of an input
        // mask reads as no number.
        QTest::newRow("a phone mask's empty text") << "(___) ___-____" << none;
        QTest::newRow("another phone mask's empty text") << "_______________" << none;
        QTest::newRow("a word") << "abc" << none;
        // The text must begin with the number; digits after a letter are not looked for.
        QTest::newRow("a word, then digits") << "E12" << none;
        QTest::newRow("sign alone") << "-" << none;
        QTest::newRow("point alone") << "." << none;
        // The sign must be followed at once by a digit or a point; a blank between them leaves no
        // number.
        QTest::newRow("blank after the sign") << "- 3" << none;
        QTest::newRow("other digits") << QStringLiteral("\u0663") << none; // Arabic-Indic three
    }
    void number()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, number);
        const QVariant read = SearchText::number(text);
        // Validity is compared first. Type and value are checked only where a number is expected,
        // since an invalid QVariant carries nothing to compare.
        QCOMPARE(read.isValid(), number.isValid());
        if (number.isValid()) {
            // This check tells the whole 5 from the double 5.0, which a value comparison alone
            // might not.
            QCOMPARE(read.typeId(), number.typeId());
            QCOMPARE(read, number);
        }
    }

    // Every connection the database layer opens compares by the rule in SQL,
    // again after it is closed and opened anew (a compaction reopens files).
    void everyOpenedConnectionKnowsTheRule()
    {
        // The temporary folder and the database file in it are removed when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("results.mdb"));
        test::makeStationFile(path, QStringLiteral("results"), QStringLiteral("TEST RESULTS"));
        Database db;
        // One Database object opens the same file twice, read-write and then read-only, closing it
        // in between. The collation and the search_ functions must therefore be present on each
        // connection it opens, not just the first.
        for (const Database::Mode mode : {Database::Mode::ReadWrite, Database::Mode::ReadOnly}) {
            db.open(path, mode);
            // The seven parameters bind in order: " Bob" and "BOB" to the comparison, "Strauß "
            // and "strauss*" to search_match, "josé" to search_upper, "ÆØÅ" to search_lower, and
            // "" to the comparison with NULL.
            const Database::Rows rows = db.query(
                QStringLiteral("SELECT ? COLLATE \"SearchText\" = ?, search_match(?, ?), search_upper(?), "
                               "search_lower(?), search_match(NULL, ''), ? COLLATE \"SearchText\" = NULL"),
                {QStringLiteral(" Bob"), QStringLiteral("BOB"), QStringLiteral("Strauß "),
                 QStringLiteral("strauss*"), QStringLiteral("josé"), QStringLiteral("ÆØÅ"),
                 QStringLiteral("")});
            const QVariantList row = rows.rows.first();
            // Expected, in order: " Bob" equals "BOB"; "Strauß " matches "strauss*", since its
            // trailing blank is dropped and ß folds to "ss"; search_upper and search_lower change
            // non-ASCII letters as well.
            QCOMPARE(row.mid(0, 4), (QVariantList{1, 1, QStringLiteral("JOSÉ"), QStringLiteral("æøå")}));
            // Null is no text: no comparison and no pattern finds it.
            QVERIFY(row.at(4).isNull());
            // An empty text compared with NULL gives NULL rather than 0, because the empty text is
            // a text and NULL is none.
            QVERIFY(row.at(5).isNull());
            // A text's number; a number as it is; no number is Null.
            const QVariantList numbers =
                db.query(QStringLiteral("SELECT search_number(' 12.5 dBm'), search_number('-3 dBm'), "
                                        "search_number(7), search_number(2.5), search_number('abc'), "
                                        "search_number(''), search_number(NULL)"))
                    .rows.first();
            // search_number reads 12.5 and -3 from texts as SearchText::number does, and passes
            // the numbers 7 and 2.5 through unchanged.
            QCOMPARE(numbers.mid(0, 4), (QVariantList{12.5, -3, 7, 2.5}));
            // 'abc', '' and NULL all give SQL NULL.
            for (const QVariant &none : numbers.mid(4))
                QVERIFY(none.isNull());
            // Closing here makes the next pass of the loop open a fresh connection.
            db.close();
        }
    }
};

QTEST_APPLESS_MAIN(tst_SearchText)
#include "tst_SearchText.moc"
