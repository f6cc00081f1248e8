/*
 * Tests how ResultInformation finds a result's customer information in a temporary
 * results-information database, and how clicking a results line shows that information. Each test
 * builds a fresh Rig, which creates the station file, opens it and inserts five rows. Lookups go
 * through GetResultCustomerInfo, and clicks go through lvwResults_ItemClick, whose display
 * callback the Rig records in order. Wherever no text is found, the expected answer is the
 * catalogue text from nothing().
 */
#include "tests/Orvel/testprogram/data/TestFixtures.h"

#include "Orvel/testprogram/ui/ResultInformation.h"

#include "Orvel/testprogram/data/Database.h"
#include "common/AppError.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

// A results-information file with a few titles.
struct Rig {
    QTemporaryDir dir;
    Database db;
    // The lookup is given test::catalogueText, so its "nothing found" answer matches what
    // nothing() returns.
    ResultInformation info{db, &test::catalogueText};
    // Holds each (title, text) pair passed to the display callback, in click order, so tests can
    // check both what was shown and that nothing was shown.
    QList<std::pair<QString, QString>> shown;

    Rig()
    {
        const QString path = dir.filePath(QStringLiteral("ResultsInfo.mdb"));
        test::makeStationFile(path, QStringLiteral("resultsinfo"), QStringLiteral("RESULTS INFORMATION"));
        db.open(path);
        const QString insert = QStringLiteral(
            "INSERT INTO \"Results Info\" (\"Code Test Title\", \"Test Title\", \"Customer Information\") "
            "VALUES (?, ?, ?)");
        db.execute(insert, {QStringLiteral("TXP"), QStringLiteral("TX Power"), QStringLiteral("Strength.")});
        db.execute(insert,
                   {QStringLiteral("OB"), QStringLiteral("O'Brien's Check"), QStringLiteral("Quoted.")});
        // A NULL information field, which a lookup must treat like a missing row.
        db.execute(insert, {QStringLiteral("NUL"), QStringLiteral("No Words"), QVariant()});
        // Repeats the title "TX Power" under a second code; lookups are expected to return the
        // first row's text.
        db.execute(insert,
                   {QStringLiteral("TXP2"), QStringLiteral("TX Power"), QStringLiteral("Second row.")});
        // A title that is also another row's code.
        db.execute(insert, {QStringLiteral("AMB"), QStringLiteral("TXP2"), QStringLiteral("Named so.")});
    }

    // The callback only records what it is given, so a refused click leaves shown empty.
    bool click(const QString &line, bool allowed = true, bool startVisible = true)
    {
        return info.lvwResults_ItemClick(line, allowed, startVisible,
                                         [this](const QString &title, const QString &text) {
                                             shown.append({title, text});
                                         });
    }
};

QString nothing() { return test::catalogueText(13293); }

} // namespace

class tst_ResultInformation : public QObject {
    Q_OBJECT

private slots:
    void theInformationIsLookedUpByTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("information");

        QTest::newRow("stored, first row") << "TX Power"
                                           << "Strength.";
        QTest::newRow("blanks around the title") << "  TX Power "
                                                 << "Strength.";
        QTest::newRow("a title with quotes") << "O'Brien's Check"
                                             << "Quoted.";
        // A title with quotes and an always-true condition must match no row, so the title is
        // compared as plain text.
        QTest::newRow("a quote that would end a statement") << "x' OR '1'='1" << nothing();
        QTest::newRow("unknown title") << "RX Level" << nothing();
        QTest::newRow("empty field") << "No Words" << nothing();
        // Titles are compared with case, so the lower-case form finds nothing.
        QTest::newRow("case counts") << "tx power" << nothing();
        // A demonstration run titles its results by the test's own name.
        QTest::newRow("a demonstration title, the code") << "TXP"
                                                         << "Strength.";
        // "TXP2" is both a row's code and another row's title; the title match ("Named so.") wins
        // over the code match ("Second row.").
        QTest::newRow("the title before another row's code") << "TXP2"
                                                             << "Named so.";
    }

    void theInformationIsLookedUpByTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, information);
        Rig rig;
        QCOMPARE(rig.info.GetResultCustomerInfo(title), information);
    }

    void withoutTheDatabaseNothingIsFound()
    {
        Rig rig;
        // A closed database and, below, a missing table must both give nothing() rather than an
        // error.
        rig.db.close();
        QCOMPARE(rig.info.GetResultCustomerInfo(QStringLiteral("TX Power")), nothing());
        rig.db.open(rig.dir.filePath(QStringLiteral("ResultsInfo.mdb")));
        rig.db.execute(QStringLiteral("DROP TABLE \"Results Info\""));
        QCOMPARE(rig.info.GetResultCustomerInfo(QStringLiteral("TX Power")), nothing());
    }

    void aClickedLineShowsTheInformationOfItsTitle()
    {
        Rig rig;
        // The text after '@' is ignored for the lookup ("TX Power"), but the whole line is what
        // the callback is given as the title.
        QVERIFY(rig.click(QStringLiteral("TX Power@Ch 384")));
        QVERIFY(rig.click(QStringLiteral("RX Level")));
        QVERIFY(rig.click(QStringLiteral("O'Brien's Check")));
        const QList<std::pair<QString, QString>> expected{
            {QStringLiteral("TX Power@Ch 384"), QStringLiteral("Strength.")},
            {QStringLiteral("RX Level"), nothing()},
            {QStringLiteral("O'Brien's Check"), QStringLiteral("Quoted.")}};
        QCOMPARE(rig.shown, expected);
    }

    void aClickIsRefused_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("startVisible");
        // Either flag alone is enough to refuse the click.
        QTest::newRow("result information not allowed") << false << true;
        QTest::newRow("a run in progress") << true << false;
        QTest::newRow("both") << false << false;
    }

    void aClickIsRefused()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, startVisible);
        Rig rig;
        QVERIFY(!rig.click(QStringLiteral("TX Power@Ch 384"), allowed, startVisible));
        QVERIFY(rig.shown.isEmpty());
    }

    void aWindowErrorEndsTheClickQuietly()
    {
        Rig rig;
        // The display callback throws AppError 91; the click must return false instead of letting
        // the error escape.
        QVERIFY(!rig.info.lvwResults_ItemClick(
            QStringLiteral("TX Power"), true, true,
            [](const QString &, const QString &) { throw AppError(91, QStringLiteral("no window")); }));
    }
};

QTEST_MAIN(tst_ResultInformation)
#include "tst_ResultInformation.moc"
