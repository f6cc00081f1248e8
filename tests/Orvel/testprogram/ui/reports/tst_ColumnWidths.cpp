// How a printed table shares the page among its columns. Each column asks
// for its least width (what never breaks), its widest word and its widest
// value on one line; the widths in each row are worked out by hand.

#include "Orvel/testprogram/ui/reports/ColumnWidths.h"

#include <QTest>

using namespace vesk;

using Needs = ColumnWidths::Needs;
using Widths = QList<qreal>;

namespace {

// A column that never breaks: a date, a count, a code.
Needs unbroken(qreal width) { return {width, width, width, false}; }
// A column of free text under a heading `least` wide.
Needs freeText(qreal least, qreal word, qreal whole) { return {least, word, whole, true}; }

} // namespace

class tst_ColumnWidths : public QObject {
    Q_OBJECT

private slots:
    void share_data()
    {
        QTest::addColumn<QList<Needs>>("columns");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<Widths>("expected");

        // Free text columns: a heading of 5, widest words of 8 and 6, whole values of 20 and 10.
        const Needs name = freeText(5, 8, 20);
        const Needs plan = freeText(5, 6, 10);
        QTest::newRow("all on one line, the room left to free text")
            << QList<Needs>{unbroken(10), name} << qreal(40) << Widths{10, 30};
        QTest::newRow("the room left shared alike by free text")
            << QList<Needs>{unbroken(10), name, plan} << qreal(52) << Widths{10, 26, 16};
        // The second column's widest value is an unbroken one beside a short name.
        QTest::newRow("any column with free text shares the room")
            << QList<Needs>{unbroken(10), freeText(10, 10, 10), name} << qreal(50) << Widths{10, 15, 25};
        QTest::newRow("no free text: every column shares the room")
            << QList<Needs>{unbroken(10), unbroken(20)} << qreal(60) << Widths{25, 35};
        // Words 24 of 35: each column gets its word and 7 more, the plan no
        // more than its whole 10.
        QTest::newRow("words whole, lines wrap between them")
            << QList<Needs>{unbroken(10), name, plan} << qreal(35) << Widths{10, 15, 10};
        QTest::newRow("exactly the words")
            << QList<Needs>{unbroken(10), name, plan} << qreal(24) << Widths{10, 8, 6};
        // Words 48 of 43: up to 25 every column keeps its word; the 30 above
        // it goes in two pieces of 15, and the 10 left are shared alike.
        QTest::newRow("only the word too wide for the page breaks")
            << QList<Needs>{unbroken(10), name, freeText(5, 30, 30)} << qreal(43) << Widths{10, 13, 20};
        // Up to 18 each: 24 in two pieces of 12, 30 in two of 15, 9 left.
        QTest::newRow("the widest words break alike")
            << QList<Needs>{unbroken(10), freeText(5, 24, 24), freeText(5, 30, 30)} << qreal(46)
            << Widths{10, 16.5, 19.5};
        // Up to 8: the other word in four pieces of 8, the heading whole.
        QTest::newRow("a heading is never broken")
            << QList<Needs>{unbroken(10), freeText(12, 32, 32), freeText(5, 32, 32)} << qreal(30)
            << Widths{10, 12, 8};
        QTest::newRow("exactly the least")
            << QList<Needs>{unbroken(30), freeText(10, 40, 40)} << qreal(40) << Widths{30, 10};
        QTest::newRow("unbroken values wider than the page")
            << QList<Needs>{unbroken(30), unbroken(20)} << qreal(40) << Widths{};
        QTest::newRow("no columns") << QList<Needs>{} << qreal(40) << Widths{};
    }
    void share()
    {
        QFETCH(QList<Needs>, columns);
        QFETCH(qreal, width);
        QFETCH(Widths, expected);
        const std::optional<Widths> widths = ColumnWidths::share(columns, width);
        if (expected.isEmpty() && !columns.isEmpty()) {
            QVERIFY(!widths);
            return;
        }
        QVERIFY(widths);
        QCOMPARE(widths->size(), expected.size());
        for (qsizetype c = 0; c < expected.size(); ++c)
            QVERIFY2(qAbs(widths->at(c) - expected.at(c)) < 1e-6,
                     qPrintable(QStringLiteral("column %1: %2 instead of %3")
                                    .arg(c)
                                    .arg(widths->at(c))
                                    .arg(expected.at(c))));
    }
};

QTEST_APPLESS_MAIN(tst_ColumnWidths)
#include "tst_ColumnWidths.moc"
