/*
 * Tests GetPathLoss against a temporary station file filled by the script, where "Phone Models"
 * maps each model to a path table and each path table holds down- and up-link losses per channel
 * standard and channel. A loss between two rows is interpolated, and one outside them takes the
 * nearest end row. initTestCase builds the file once, and init re-initialises the shared m_loss
 * before each test with the O'Brien model, a collector for reported lines, and "US PCS". A failure
 * is reported as a cause line followed by notFound, and from then on both losses stay zero and
 * nothing more is reported until Initialize is called again.
 */
#include "Orvel/testprogram/run/GetPathLoss.h"
#include "tests/Orvel/testprogram/data/TestFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

// Two standards; "Cable" has channels 100 and 200 of "US PCS" (up-link 0.5 dB
// above the down-link) and one channel of "Kor'PCS"; "Broken" has an
// unreadable loss.
const char *content = R"(
INSERT INTO ChanStandards VALUES (1, 'MS AMPS');
INSERT INTO ChanStandards VALUES (2, 'US PCS');
INSERT INTO ChanStandards VALUES (3, 'Kor''PCS');
INSERT INTO PathNames VALUES ('Cable');
INSERT INTO PathNames VALUES ('Broken');
INSERT INTO PathNames VALUES ('Listed Only');
CREATE TABLE "Cable" ("ChanStdID" LONG, "Channel" INTEGER, "DownLink Loss" DOUBLE, "UpLink Loss" DOUBLE);
INSERT INTO "Cable" VALUES (2, 200, 3.0, 3.5);
INSERT INTO "Cable" VALUES (2, 100, 2.0, 2.5);
INSERT INTO "Cable" VALUES (3, 77, 4.25, 4.75);
CREATE TABLE "Broken" ("ChanStdID" LONG, "Channel" INTEGER, "DownLink Loss" DOUBLE, "UpLink Loss" DOUBLE);
INSERT INTO "Broken" VALUES (2, 100, NULL, 'n/a');
INSERT INTO "Phone Models" VALUES ('O''Brien', 'Cable');
INSERT INTO "Phone Models" VALUES ('Veltrion V200 Dual Band Plus', 'cable ');
INSERT INTO "Phone Models" VALUES ('Veltrion V200 Dual Band', 'Broken');
INSERT INTO "Phone Models" VALUES ('Unlisted', 'Phone Models');
INSERT INTO "Phone Models" VALUES ('No Table', 'Listed Only');
)";

// Every reported failure ends with this line, right after its cause line.
const QString notFound = QStringLiteral("**No Path Loss Found. 0 db will be used.**");

} // namespace

class tst_GetPathLoss : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void lookup_data();
    void lookup();
    void failureIsReportedOnceThenZero_data();
    void failureIsReportedOnceThenZero();
    void initializeStartsAfresh();
    void withoutDatabaseGivesZeroQuietly();
    void unreadableModelListIsReported();

private:
    // Holds the station file for the whole run; it is removed when the test object goes.
    QTemporaryDir m_dir;
    Database m_db;
    QStringList m_lines;
    // One GetPathLoss serves every test, and init calls Initialize on it so no failure carries
    // over between tests.
    GetPathLoss m_loss{test::catalogueText};
};

// The file is made and filled once, and no test here writes to it, so the tests may run in any
// order.
void tst_GetPathLoss::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString file = test::makeStationFile(m_dir.filePath("pathloss.mdb"), "pathloss", "PATH LOSS");
    m_db.open(file);
    m_db.executeScript(content);
}

// Lines reported by a previous test are cleared before Initialize so each test sees only its own
// reports.
void tst_GetPathLoss::init()
{
    m_lines.clear();
    m_loss.Initialize(m_db, "O'Brien", [this](const QString &text) { m_lines << text; });
    m_loss.setChannelStandard("US PCS");
}

// Cable's US PCS rows are inserted out of order: 200 gives 3.0/3.5 and 100 gives 2.0/2.5. Channel
// 150 lies halfway, so down is 2.0 + 0.5 × 1.0 = 2.5. Channel 101 gives 2.0 + 0.01 × 1.0 = 2.01.
// Channels below 100 or above 200 take the end row's values.
void tst_GetPathLoss::lookup_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("standard");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("down");
    QTest::addColumn<double>("up");
    QTest::newRow("exact, first row") << "O'Brien"
                                      << "US PCS" << 100 << 2.0 << 2.5;
    QTest::newRow("exact, last row") << "O'Brien"
                                     << "US PCS" << 200 << 3.0 << 3.5;
    QTest::newRow("midway") << "O'Brien"
                            << "US PCS" << 150 << 2.5 << 3.0;
    QTest::newRow("just above the first") << "O'Brien"
                                          << "US PCS" << 101 << 2.01 << 2.51;
    QTest::newRow("below the first") << "O'Brien"
                                     << "US PCS" << 50 << 2.0 << 2.5;
    QTest::newRow("negative channel") << "O'Brien"
                                      << "US PCS" << -5 << 2.0 << 2.5;
    QTest::newRow("above the last") << "O'Brien"
                                    << "US PCS" << 250 << 3.0 << 3.5;
    // The standard's name is matched without regard to case.
    QTest::newRow("standard in other case") << "O'Brien"
                                            << "us pcs" << 150 << 2.5 << 3.0;
    // Kor'PCS has a single row at channel 77, so that row's losses come back for any channel.
    QTest::newRow("one row, any channel") << "O'Brien"
                                          << "Kor'PCS" << 1000 << 4.25 << 4.75;
    // This model's path is listed as 'cable ', so the path name is also matched regardless of case
    // and surrounding blanks.
    QTest::newRow("model's whole long name") << "Veltrion V200 Dual Band Plus"
                                             << "US PCS" << 150 << 2.5 << 3.0;
    QTest::newRow("model in other case, padded") << " o'brien "
                                                 << "US PCS" << 200 << 3.0 << 3.5;
}

// Initialize is called again with the row's model, replacing init's. The channel is cast to qint16
// because channel numbers are 16-bit. The doubles are compared by QCOMPARE's fuzzy comparison.
void tst_GetPathLoss::lookup()
{
    QFETCH(QString, model);
    QFETCH(QString, standard);
    QFETCH(int, channel);
    QFETCH(double, down);
    QFETCH(double, up);
    m_loss.Initialize(m_db, model, [this](const QString &text) { m_lines << text; });
    m_loss.setChannelStandard(standard);
    m_loss.setChannelNumber(qint16(channel));
    QCOMPARE(m_loss.DownLinkLoss(), down);
    QCOMPARE(m_loss.UpLinkLoss(), up);
    // A found loss reports nothing.
    QCOMPARE(m_lines, QStringList());
}

void tst_GetPathLoss::failureIsReportedOnceThenZero_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("firstLine");
    // A prefix of a listed model is no match, so model names are not matched by their start.
    QTest::newRow("unknown model") << "O'Brie"
                                   << "US PCS"
                                   << "' No match for O'Brie': Caused the following:";
    // The Run tab once listed names cut to 20 characters.
    QTest::newRow("cut model name") << "Veltrion V200 Dual B"
                                    << "US PCS"
                                    << "' No match for Veltrion V200 Dual B': Caused the following:";
    // MS AMPS has a standard id but no rows in Cable.
    QTest::newRow("no rows for the standard") << "O'Brien"
                                              << "MS AMPS"
                                              << "'Failed to find Chan Std': Caused the following:";
    // A standard holding quotes is looked up as plain text and finds no rows.
    QTest::newRow("unknown standard, quote in it") << "O'Brien"
                                                   << "x' OR '1'='1"
                                                   << "'Failed to find Chan Std': Caused the following:";
    // Broken's only row has NULL and 'n/a' as its losses.
    QTest::newRow("unreadable loss") << "Veltrion V200 Dual Band"
                                     << "US PCS"
                                     << "'Failed to find a value': Caused the following:";
    // Unlisted points at "Phone Models", which is a table but is not listed in PathNames, so the
    // path must be listed to be opened.
    QTest::newRow("path not listed") << "Unlisted"
                                     << "US PCS"
                                     << "'Path recordset failed to open:': Caused the following:";
    // Listed Only is in PathNames but has no table of its own.
    QTest::newRow("listed path without table") << "No Table"
                                               << "US PCS"
                                               << "'Path recordset failed to open:': Caused the following:";
}

// Channel 100 exists in Cable, so for the O'Brien rows only the standard or the model causes the
// failure.
void tst_GetPathLoss::failureIsReportedOnceThenZero()
{
    QFETCH(QString, model);
    QFETCH(QString, standard);
    QFETCH(QString, firstLine);
    m_loss.Initialize(m_db, model, [this](const QString &text) { m_lines << text; });
    m_loss.setChannelStandard(standard);
    m_loss.setChannelNumber(100);
    QCOMPARE(m_loss.DownLinkLoss(), 0.0);
    QCOMPARE(m_loss.UpLinkLoss(), 0.0);
    // A channel and standard that would be found change nothing now.
    m_loss.setChannelStandard("US PCS");
    m_loss.setChannelNumber(150);
    QCOMPARE(m_loss.DownLinkLoss(), 0.0);
    // Exactly two lines are expected: the second lookup after the failure adds no further report.
    QCOMPARE(m_lines, (QStringList{firstLine, notFound}));
}

// init left O'Brien on US PCS, and switching to MS AMPS fails, which gives the cause line and
// notFound.
void tst_GetPathLoss::initializeStartsAfresh()
{
    m_loss.setChannelStandard("MS AMPS");
    QCOMPARE(m_loss.UpLinkLoss(), 0.0);
    QCOMPARE(m_lines.size(), 2);
    m_loss.Initialize(m_db, "O'Brien", [this](const QString &text) { m_lines << text; });
    m_loss.setChannelStandard("US PCS");
    m_loss.setChannelNumber(150);
    // After the new Initialize, channel 150 is interpolated again: 2.5 + 0.5 × 1.0 = 3.0 up-link.
    QCOMPARE(m_loss.UpLinkLoss(), 3.0);
    // A new failure after a new Initialize is reported again.
    m_loss.setChannelStandard("MS AMPS");
    QCOMPARE(m_loss.UpLinkLoss(), 0.0);
    QCOMPARE(m_lines.size(), 4);
    QCOMPARE(m_loss.ChannelStandard(), QStringLiteral("MS AMPS"));
    // The standard and channel read back as last set, even after a failed lookup.
    QCOMPARE(m_loss.ChannelNumber(), qint16(150));
}

// CloseItem detaches the lookup from the database, and a GetPathLoss that was never initialised
// behaves the same way: both give zero without reporting a line.
void tst_GetPathLoss::withoutDatabaseGivesZeroQuietly()
{
    m_loss.CloseItem();
    m_loss.setChannelNumber(150);
    QCOMPARE(m_loss.DownLinkLoss(), 0.0);
    GetPathLoss fresh(test::catalogueText);
    QCOMPARE(fresh.UpLinkLoss(), 0.0);
    QVERIFY(m_lines.isEmpty());
    // The database stays open for its other users.
    QVERIFY(m_db.isOpen());
}

// A Database that was never opened makes reading the model list fail, which is reported with its
// own cause line before notFound.
void tst_GetPathLoss::unreadableModelListIsReported()
{
    Database closed;
    m_loss.Initialize(closed, "O'Brien", [this](const QString &text) { m_lines << text; });
    m_loss.setChannelNumber(150);
    QCOMPARE(m_loss.DownLinkLoss(), 0.0);
    QCOMPARE(m_lines, (QStringList{"'Recordset Failed to open:': Caused the following:", notFound}));
}

QTEST_GUILESS_MAIN(tst_GetPathLoss)
#include "tst_GetPathLoss.moc"
