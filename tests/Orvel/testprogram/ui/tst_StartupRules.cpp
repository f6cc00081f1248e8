#include "Orvel/testprogram/ui/StartupRules.h"

#include "Orvel/testprogram/data/DefPublics.h"

#include <QTest>

using namespace vesk;

class tst_StartupRules : public QObject {
    Q_OBJECT
private slots:
    void wholeRowsHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<bool>("fifth");
        QTest::addColumn<int>("expected");
        QTest::newRow("cut to rows plus a fifth") << 165 << 30 << true << 156;
        QTest::newRow("path-loss grid: whole rows") << 165 << 30 << false << 150;
        QTest::newRow("exact rows") << 150 << 30 << false << 150;
        QTest::newRow("row height 0 is not divided by") << 165 << 0 << true << 165;
        QTest::newRow("negative row height") << 165 << -3 << false << 165;
        QTest::newRow("shorter than a row keeps one") << 20 << 30 << true << 36;
    }
    void wholeRowsHeight()
    {
        QFETCH(int, height);
        QFETCH(int, rowHeight);
        QFETCH(bool, fifth);
        QFETCH(int, expected);
        QCOMPARE(StartupRules::wholeRowsHeight(height, rowHeight, fifth), expected);
    }

    void asksExitQuestion_data()
    {
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("results");
        QTest::addColumn<bool>("pathLoss");
        QTest::addColumn<bool>("asks");
        QTest::newRow("all three open") << true << true << true << true;
        QTest::newRow("application missing") << false << true << true << false;
        QTest::newRow("results missing") << true << false << true << false;
        QTest::newRow("path loss missing") << true << true << false << false;
        QTest::newRow("none open") << false << false << false << false;
    }
    void asksExitQuestion()
    {
        QFETCH(bool, app);
        QFETCH(bool, results);
        QFETCH(bool, pathLoss);
        QFETCH(bool, asks);
        DefPublics publics;
        publics.AppDbOpen = app ? VbTrue : VbFalse;
        publics.ResultsDbOpen = results ? VbTrue : VbFalse;
        publics.PathLossDbOpen = pathLoss ? VbTrue : VbFalse;
        // The other two databases play no part in the question.
        publics.ResultsInfoDbOpen = VbFalse;
        publics.FailureCodesDbOpen = VbFalse;
        QCOMPARE(StartupRules::asksExitQuestion(publics), asks);
    }

    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("placed");
        // A screen of 1280x800 whose top 30 pixels hold a panel.
        QTest::newRow("inside the area: as saved")
            << QRect(10, 40, 800, 500) << QSize(700, 400) << QRect(10, 40, 800, 500);
        QTest::newRow("below its minimum: grown in place")
            << QRect(10, 40, 767, 485) << QSize(900, 520) << QRect(10, 40, 900, 520);
        QTest::newRow("far to the right and below: moved back")
            << QRect(200000, 200000, 800, 500) << QSize(700, 400) << QRect(480, 300, 800, 500);
        QTest::newRow("above and left of the area: moved in")
            << QRect(-5000, -20, 800, 500) << QSize(700, 400) << QRect(0, 30, 800, 500);
        QTest::newRow("grown past the right edge: moved left")
            << QRect(700, 40, 500, 400) << QSize(900, 520) << QRect(380, 40, 900, 520);
        QTest::newRow("larger than the area: cut to it")
            << QRect(50, 60, 3000, 2000) << QSize(900, 520) << QRect(0, 30, 1280, 770);
        QTest::newRow("minimum larger than the area: minimum at the corner")
            << QRect(50, 60, 800, 500) << QSize(1400, 900) << QRect(0, 30, 1400, 900);
    }
    void placeOnScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QRect, placed);
        QCOMPARE(StartupRules::placeOnScreen(wanted, minimum, QRect(0, 30, 1280, 770)), placed);
    }
};

QTEST_GUILESS_MAIN(tst_StartupRules)
#include "tst_StartupRules.moc"
