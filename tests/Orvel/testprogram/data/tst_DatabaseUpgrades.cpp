#include "Orvel/testprogram/data/DatabaseUpgrades.h"
#include "TestFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

// The results store as an older release made it: no ID column.
const char *oldResults = "CREATE TABLE DatabaseID (DBName TEXT (50), DBVersion TEXT (50));"
                         "CREATE TABLE Configuration (LastRecord LONG, FirstRecord LONG, MaxRecords LONG);"
                         "CREATE TABLE TestResults (RunID LONG, Title TEXT (40), Measured TEXT (15),"
                         " LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), TitleType LONG);"
                         "CREATE INDEX RunID_TestResults ON TestResults (RunID);";

} // namespace

class tst_DatabaseUpgrades : public QObject {
    Q_OBJECT

private slots:
    void init();
    void resultsGetTheirKey_data();
    void resultsGetTheirKey();
    void upgradeKeepsTheColumnsRules();
    void upgradedResultsAreLeftAlone();
    void resultsWithoutTheTableAreLeftAlone();
    void failedResultsUpgradeChangesNothing();
    void applicationInfo_data();
    void applicationInfo();
    void everyUpgradeEndsWithTheColumnLimits_data();
    void everyUpgradeEndsWithTheColumnLimits();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DatabaseUpgrades::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_DatabaseUpgrades::resultsGetTheirKey_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("upgradedVersion");
    QTest::newRow("old version moves on") << "1.00.0001"
                                          << "1.00.0002";
    QTest::newRow("other version stays") << "0.99"
                                         << "0.99";
}

void tst_DatabaseUpgrades::resultsGetTheirKey()
{
    QFETCH(QString, version);
    QFETCH(QString, upgradedVersion);
    const QString file = test::makeDatabase(m_dir->filePath("results.mdb"), oldResults);
    Database db;
    db.open(file);
    db.execute("INSERT INTO DatabaseID VALUES ('TEST RESULTS', ?)", {version});
    db.execute("INSERT INTO TestResults (RunID, Title, Pass, TitleType) VALUES (7, 'first', 'Pass', 1)");
    db.execute("INSERT INTO TestResults (RunID, Title, Measured, TitleType) VALUES (7, 'second', NULL, 999)");

    DatabaseUpgrades::UpgradeResultsDatabase(db);

    const QList<Database::Column> columns = db.columns("TestResults");
    QCOMPARE(columns.size(), 8);
    QCOMPARE(columns.first().name, QStringLiteral("ID"));
    QVERIFY(columns.first().primaryKey);
    QVERIFY(columns.first().notNull);
    QCOMPARE(columns.at(2).type, QStringLiteral("TEXT (40)"));
    QCOMPARE(db.scalar("SELECT DBVersion FROM DatabaseID").toString(), upgradedVersion);
    // Old rows are kept in order and numbered; Null stays Null; the index stays.
    const Database::Rows rows =
        db.query("SELECT ID, Title, Measured, TitleType FROM TestResults ORDER BY ID");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.value(0, "ID").toInt(), 1);
    QCOMPARE(rows.value(1, "Title").toString(), QStringLiteral("second"));
    QVERIFY(rows.value(1, "Measured").isNull());
    QCOMPARE(db.indexes("TestResults").size(), 1);
    QVERIFY(db.scalar("SELECT sql FROM sqlite_master WHERE name = 'TestResults'")
                .toString()
                .contains("PrimaryKey"));
    // New rows are numbered by the engine.
    db.execute("INSERT INTO TestResults (RunID, Title) VALUES (8, 'third')");
    QCOMPARE(db.scalar("SELECT ID FROM TestResults WHERE Title = 'third'").toInt(), 3);
    QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));

    // Twice is harmless.
    db.close();
    const QByteArray once = test::fileHash(file);
    db.open(file);
    DatabaseUpgrades::UpgradeResultsDatabase(db);
    db.close();
    QCOMPARE(test::fileHash(file), once);
}

void tst_DatabaseUpgrades::upgradeKeepsTheColumnsRules()
{
    // Defaults and comparison rules of the old columns outlive the rebuild.
    const QString file = test::makeDatabase(
        m_dir->filePath("results.mdb"),
        "CREATE TABLE DatabaseID (DBName TEXT (50), DBVersion TEXT (50));"
        "CREATE TABLE [TestResults] (RunID LONG NOT NULL, Title TEXT (40) DEFAULT 'untitled',"
        " Pass TEXT (4) COLLATE NOCASE, TitleType LONG DEFAULT 999, CHECK (RunID > 0));"
        "CREATE INDEX Failed ON TestResults (RunID) WHERE Pass = 'FAIL';"
        "INSERT INTO DatabaseID VALUES ('TEST RESULTS', '1.00.0001');"
        "INSERT INTO TestResults (RunID, Pass) VALUES (3, 'Pass');");
    Database db;
    db.open(file);
    DatabaseUpgrades::UpgradeResultsDatabase(db);
    QCOMPARE(db.columns("TestResults").first().name, QStringLiteral("ID"));
    QCOMPARE(db.columns("TestResults").size(), 5);
    db.execute("INSERT INTO TestResults (RunID) VALUES (4)");
    QCOMPARE(db.scalar("SELECT TitleType || ' ' || Title FROM TestResults WHERE RunID = 4").toString(),
             QStringLiteral("999 untitled"));
    QCOMPARE(db.scalar("SELECT ID FROM TestResults WHERE Pass = 'PASS'").toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute("INSERT INTO TestResults (RunID) VALUES (0)"));
    QCOMPARE(db.scalar("SELECT DBVersion FROM DatabaseID").toString(), QStringLiteral("1.00.0002"));
    QVERIFY(db.scalar("SELECT sql FROM sqlite_master WHERE name = 'Failed'").toString().contains("WHERE"));
    QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
}

void tst_DatabaseUpgrades::upgradedResultsAreLeftAlone()
{
    // Also with an empty TestResults and the old version: ID is there, nothing to do.
    const QString file =
        test::makeStationFile(m_dir->filePath("results.mdb"), "results", "TEST RESULTS", "1.00.0001");
    const QByteArray before = test::fileHash(file);
    Database db;
    db.open(file);
    DatabaseUpgrades::UpgradeResultsDatabase(db);
    DatabaseUpgrades::UpgradeSupportDatabase(db);
    db.close();
    QCOMPARE(test::fileHash(file), before);
}

void tst_DatabaseUpgrades::resultsWithoutTheTableAreLeftAlone()
{
    const QString file = test::makeDatabase(m_dir->filePath("results.mdb"),
                                            "CREATE TABLE DatabaseID (DBName TEXT, DBVersion TEXT);"
                                            "INSERT INTO DatabaseID VALUES ('TEST RESULTS', '1.00.0001');");
    const QByteArray before = test::fileHash(file);
    Database db;
    db.open(file);
    DatabaseUpgrades::UpgradeResultsDatabase(db);
    db.close();
    QCOMPARE(test::fileHash(file), before);
}

void tst_DatabaseUpgrades::failedResultsUpgradeChangesNothing()
{
    const QString file = test::makeDatabase(m_dir->filePath("results.mdb"), oldResults);
    {
        Database db;
        db.open(file);
        db.execute("INSERT INTO DatabaseID VALUES ('TEST RESULTS', '1.00.0001')");
        db.execute("INSERT INTO TestResults (RunID, Title) VALUES (1, 'kept')");
    }
    const QByteArray before = test::fileHash(file);
    for (int failAt = 1; failAt <= 5; ++failAt) {
        Database db;
        db.open(file);
        int statement = 0;
        db.setStatementHook([&](const QString &sql) {
            if (!sql.startsWith("SELECT") && !sql.startsWith("PRAGMA") && ++statement == failAt)
                throw DatabaseError(DatabaseError::Injected, "injected");
        });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DatabaseUpgrades::UpgradeResultsDatabase(db));
        db.close();
        QCOMPARE(test::fileHash(file), before);
    }
}

void tst_DatabaseUpgrades::applicationInfo_data()
{
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<QString>("firstValue");
    QTest::addColumn<QString>("expected");
    const QString oldText = DatabaseUpgrades::OldAppDescription;
    const QString newText = QString::fromUtf8(DatabaseUpgrades::AppDescription);
    QTest::newRow("upgraded") << "Orvel APP" << oldText << newText;
    QTest::newRow("blanks are trimmed") << " Orvel APP "
                                        << "  " + oldText + " " << newText;
    QTest::newRow("other application") << "Other APP" << oldText << oldText;
    QTest::newRow("name in other case") << "ORVEL APP" << oldText << oldText;
    QTest::newRow("other text") << "Orvel APP"
                                << "Our own tests"
                                << "Our own tests";
    QTest::newRow("already upgraded") << "Orvel APP" << newText << newText;
}

void tst_DatabaseUpgrades::applicationInfo()
{
    QFETCH(QString, dbName);
    QFETCH(QString, firstValue);
    QFETCH(QString, expected);
    const QString file = test::makeStationFile(m_dir->filePath("Orvel.mdb"), "app", dbName);
    Database db;
    db.open(file);
    db.execute("INSERT INTO \"Application Info\" VALUES ('Description', ?)", {firstValue});
    db.execute("INSERT INTO \"Application Info\" VALUES ('Second', ?)",
               {QString::fromLatin1(DatabaseUpgrades::OldAppDescription)});
    DatabaseUpgrades::UpgradeApplicationInfo(db);
    const Database::Rows rows = db.query("SELECT \"Info Value\" FROM \"Application Info\" ORDER BY rowid");
    QCOMPARE(rows.value(0, "Info Value").toString(), expected);
    // Only the first row is looked at.
    QCOMPARE(rows.value(1, "Info Value").toString(),
             QString::fromLatin1(DatabaseUpgrades::OldAppDescription));
}

void tst_DatabaseUpgrades::everyUpgradeEndsWithTheColumnLimits_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<QString>("table");
    QTest::newRow("results") << "results"
                             << "TEST RESULTS"
                             << "TestResults";
    QTest::newRow("application") << "app"
                                 << "Orvel APP"
                                 << "Test Plan Names";
    QTest::newRow("other application") << "app"
                                       << "Other APP"
                                       << "Test Plan Names";
    QTest::newRow("path loss") << "pathloss"
                               << "PATH LOSS"
                               << "PathNames";
    QTest::newRow("results information") << "resultsinfo"
                                         << "RESULTS INFORMATION"
                                         << "Results Info";
    QTest::newRow("failure codes") << "failurecodes"
                                   << "ERROR CODES"
                                   << "Failure Codes";
}

void tst_DatabaseUpgrades::everyUpgradeEndsWithTheColumnLimits()
{
    QFETCH(QString, schema);
    QFETCH(QString, dbName);
    QFETCH(QString, table);
    // A file as another program left it: the declared types, no limits.
    const QString file = test::makeDatabase(m_dir->filePath("file.mdb"), test::stationSchema(schema));
    Database db;
    db.open(file);
    db.execute("INSERT INTO DatabaseID VALUES (?, '1.00.0002')", {dbName});
    QVERIFY(!ColumnLimits::enforced(db, table));
    if (schema == "results")
        DatabaseUpgrades::UpgradeResultsDatabase(db);
    else if (schema == "app")
        DatabaseUpgrades::UpgradeApplicationInfo(db);
    else
        DatabaseUpgrades::UpgradeSupportDatabase(db);
    QVERIFY(ColumnLimits::enforced(db, table));
    QVERIFY(ColumnLimits::enforced(db, "DatabaseID"));
}

QTEST_GUILESS_MAIN(tst_DatabaseUpgrades)
#include "tst_DatabaseUpgrades.moc"
