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
};

QTEST_GUILESS_MAIN(tst_StartupRules)
#include "tst_StartupRules.moc"
