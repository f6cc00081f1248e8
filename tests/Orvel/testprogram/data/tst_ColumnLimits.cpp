#include "Orvel/testprogram/data/BuildPathLoss.h"
#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/Recordset.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace vesk;

// Each declared column type holds on every way the program writes a row: a
// value at the limit is stored, one just past it is refused with its number
// and leaves the file exactly as it was.
class tst_ColumnLimits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void limitsHoldOnEveryWritingPath_data();
    void limitsHoldOnEveryWritingPath();
    void updateChecksOnlyTheValuesItChanges();
    void aTableMadeWithItsLimitsNeedsNoTriggers();
    void namesHoldingArgumentMarkers_data();
    void namesHoldingArgumentMarkers();
    void namesNeverClashWithAPlanName();
    void everyTableSkipsOnlyForeignNames();
    void anAttachedReadOnlyFileIsLeftAlone();

private:
    QTemporaryDir m_dir;
    QString m_results;
    QString m_app;
    QString m_failureCodes;
};

void tst_ColumnLimits::initTestCase()
{
    m_results = test::makeStationFile(m_dir.filePath("results.mdb"), "results", "TEST RESULTS");
    m_app = test::makeStationFile(m_dir.filePath("Orvel.mdb"), "app", "Orvel APP");
    m_failureCodes = test::makeStationFile(m_dir.filePath("FailureCodes.mdb"), "failurecodes", "ERROR CODES");
    // A plan table as the plan store makes it.
    ScriptedDialogs dialogs;
    BuildTestPlan store(dialogs, test::catalogueText);
    store.Initialize(m_app);
    store.AddTestPlan("Plan A");
    QCOMPARE(store.DelAddFail(), VbFalse);
}

void tst_ColumnLimits::limitsHoldOnEveryWritingPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error"); // 0: stored

    const QString results = "results", app = "app", codes = "failure codes";
    const QString s50(50, u'n'), s51(51, u'n');
    QTest::newRow("TEXT (50) at 50") << results << "Summary"
                                     << "FirstName" << QVariant(s50) << 0;
    QTest::newRow("TEXT (50) at 51") << results << "Summary"
                                     << "FirstName" << QVariant(s51) << 3163;
    QTest::newRow("TEXT (255) at 256") << results << "Summary"
                                       << "Comments" << QVariant(QString(256, u'c')) << 3163;
    QTest::newRow("TEXT (40) at 40") << results << "TestResults"
                                     << "Title" << QVariant(QString(40, u't')) << 0;
    QTest::newRow("TEXT (40) at 41") << results << "TestResults"
                                     << "Title" << QVariant(QString(41, u't')) << 3163;
    // Characters, not bytes or UTF-16 halves.
    QTest::newRow("TEXT (4) of 4 wide characters")
        << results << "TestResults"
        << "Pass" << QVariant(QString::fromUcs4(U"\U0001F4F1\u00e9\u00e9\u00e9")) << 0;
    QTest::newRow("LONG at 2147483647") << results << "Configuration"
                                        << "MaxRecords" << QVariant(qint64(2147483647)) << 0;
    QTest::newRow("LONG at 2147483648") << results << "Configuration"
                                        << "MaxRecords" << QVariant(qint64(2147483648LL)) << 3349;
    QTest::newRow("LONG at -2147483649") << results << "Summary"
                                         << "RunID" << QVariant(qint64(-2147483649LL)) << 3349;
    QTest::newRow("LONG given text") << results << "Summary"
                                     << "TotalPass" << QVariant("abc") << 3421;
    QTest::newRow("LONG given a number as text") << results << "Summary"
                                                 << "TotalPass" << QVariant(" 12") << 0;
    QTest::newRow("INTEGER at 32767") << app << "Plan A"
                                      << "Test Step" << QVariant(32767) << 0;
    QTest::newRow("INTEGER at 32768") << app << "Plan A"
                                      << "Test Step" << QVariant(32768) << 3349;
    QTest::newRow("INTEGER at -32769") << app << "Plan A"
                                       << "Test Step" << QVariant(-32769) << 3349;
    QTest::newRow("INTEGER given text") << app << "Plan A"
                                        << "Test Step" << QVariant("two") << 3421;
    QTest::newRow("DOUBLE given text") << app << "Plan A"
                                       << "Spec LL" << QVariant("abc") << 3421;
    QTest::newRow("DOUBLE given an empty text") << app << "Specs Per Test"
                                                << "UL" << QVariant("") << 3421;
    QTest::newRow("DOUBLE given a number") << app << "Plan A"
                                           << "Spec UL" << QVariant(-12.75) << 0;
    QTest::newRow("plan value at 51") << app << "Plan A"
                                      << "Parm Value" << QVariant(s51) << 3163;
    QTest::newRow("parameter value at 70") << app << "Parms Per Test"
                                           << "Value" << QVariant(QString(70, u'v')) << 3163;
    QTest::newRow("plan name at 26") << app << "Test Plan Names"
                                     << "Test Plan" << QVariant(QString(26, u'p')) << 3163;
    QTest::newRow("failure description at 60")
        << codes << "Failure Codes"
        << "Failure Description" << QVariant(QString(60, u'f')) << 3163;
    QTest::newRow("Null fits everywhere") << results << "Summary"
                                          << "TotalFail" << QVariant() << 0;
}

void tst_ColumnLimits::limitsHoldOnEveryWritingPath()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    const QString path = file == "results" ? m_results : file == "app" ? m_app : m_failureCodes;
    const QString quotedTable = Database::quoteIdentifier(table);
    const QString quotedColumn = Database::quoteIdentifier(column);

    enum Path { Insert, Update, RecordsetAdd, RecordsetEdit };
    for (const Path how : {Insert, Update, RecordsetAdd, RecordsetEdit}) {
        Database db;
        db.open(path);
        db.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable));
        const qint64 row = db.lastInsertRowId();
        db.close();
        const QByteArray before = test::fileHash(path);
        db.open(path);
        try {
            switch (how) {
            case Insert:
                db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quotedTable, quotedColumn),
                           {value});
                break;
            case Update:
                db.execute(
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quotedTable, quotedColumn),
                    {value, row});
                break;
            case RecordsetAdd:
            case RecordsetEdit: {
                Recordset rs = Recordset::openTable(db, table);
                if (how == RecordsetAdd) {
                    rs.addNew();
                } else {
                    // The row added above is the last one.
                    for (int i = 1; i < rs.recordCount(); ++i)
                        rs.moveNext();
                    rs.edit();
                }
                rs.setValue(column, value);
                rs.update();
                break;
            }
            }
            QVERIFY2(error == 0, qPrintable(QStringLiteral("path %1 stored what does not fit").arg(how)));
            QVERIFY(
                db.scalar(
                      QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS ?").arg(quotedTable, quotedColumn),
                      {value})
                    .toInt() > 0);
        } catch (const AppError &e) {
            QVERIFY2(error != 0, qPrintable(e.description()));
            QCOMPARE(e.number(), error);
            QVERIFY2(e.description().contains(table + u'.' + column), qPrintable(e.description()));
            db.close();
            QCOMPARE(test::fileHash(path), before);
        }
    }
}

void tst_ColumnLimits::updateChecksOnlyTheValuesItChanges()
{
    // A row stored before the limits held: an old file's plan, written by
    // another program without them.
    Database db;
    db.open(m_app);
    db.execute("CREATE TABLE \"Old Plan\" (\"Test Step\" INTEGER, \"Parm Value\" TEXT (50))");
    db.execute("INSERT INTO \"Old Plan\" (\"Test Step\", \"Parm Value\") VALUES (7, ?)", {QString(70, u'x')});
    ColumnLimits::enforce(db, "Old Plan");
    // Renumbering its step still works; changing the long value to another long one does not.
    QCOMPARE(db.execute("UPDATE \"Old Plan\" SET \"Test Step\" = 8 WHERE \"Test Step\" = 7"), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute("UPDATE \"Old Plan\" SET \"Parm Value\" = ? WHERE "
                                                       "\"Test Step\" = 8",
                                                       {QString(71, u'x')}));
    QVERIFY(ColumnLimits::enforced(db, "Old Plan"));
    db.execute("DROP TABLE \"Old Plan\"");
}

void tst_ColumnLimits::aTableMadeWithItsLimitsNeedsNoTriggers()
{
    // The plan store makes its tables with the limits as their own
    // constraints: they count as enforced, so opening the file adds nothing.
    Database db;
    db.open(m_app);
    QVERIFY(ColumnLimits::enforced(db, "Plan A"));
    db.close();
    const QByteArray before = test::fileHash(m_app);
    db.open(m_app);
    ColumnLimits::enforceOnEveryTable(db);
    db.close();
    QCOMPARE(test::fileHash(m_app), before);
    // A constraint of another kind is not taken for them.
    const QString path = test::makeDatabase(
        m_dir.filePath("constrained.mdb"),
        "CREATE TABLE \"Notes\" (\"Note\" TEXT (5) CONSTRAINT \"short\" CHECK (length(\"Note\") < 9))");
    db.open(path);
    QVERIFY(!ColumnLimits::enforced(db, "Notes"));
}

void tst_ColumnLimits::namesHoldingArgumentMarkers_data()
{
    QTest::addColumn<bool>("asConstraints");
    QTest::newRow("triggers") << false;
    QTest::newRow("constraints") << true;
}

void tst_ColumnLimits::namesHoldingArgumentMarkers()
{
    // "%2" in a name is text, never a place for the limits' numbers; a quote
    // in it is doubled wherever the name stands.
    QFETCH(bool, asConstraints);
    const QString path = m_dir.filePath(asConstraints ? "markers-c.mdb" : "markers-t.mdb");
    const QString table = "Odd \"%1\" %2";
    const QString quotedTable = Database::quoteIdentifier(table);
    Database::createFile(path);
    Database db;
    db.open(path);
    if (asConstraints) {
        // A second table of the same layout first: each keeps its own name.
        db.execute(ColumnLimits::createTable("Even", {{"Step %2", "INTEGER"}, {"Note %3", "TEXT (5)"}}));
        db.execute(ColumnLimits::createTable(table, {{"Step %2", "INTEGER"}, {"Note %3", "TEXT (5)"}}));
        try {
            db.execute("INSERT INTO \"Even\" (\"Step %2\") VALUES (32768)");
            QFAIL("an overflow was stored");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.description().contains("'Even.Step %2'"), qPrintable(e.description()));
        }
    } else {
        db.execute("CREATE TABLE " + quotedTable + " (\"Step %2\" INTEGER, \"Note %3\" TEXT (5))");
        ColumnLimits::enforce(db, table);
    }
    QVERIFY(ColumnLimits::enforced(db, table));
    db.execute("INSERT INTO " + quotedTable + " VALUES (32767, 'abcde')");
    try {
        db.execute("INSERT INTO " + quotedTable + " (\"Step %2\") VALUES (32768)");
        QFAIL("an overflow was stored");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.number(), ColumnLimits::Overflow);
        QCOMPARE(e.description(), "Numeric field overflow: the field 'Odd \"%1\" %2.Step %2' holds whole "
                                  "numbers from -32768 to 32767.");
    }
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             db.execute("INSERT INTO " + quotedTable + " (\"Note %3\") VALUES ('abcdef')"));
    QCOMPARE(db.scalar("SELECT count(*) FROM " + quotedTable).toInt(), 1);
}

void tst_ColumnLimits::namesNeverClashWithAPlanName()
{
    // Every derived name is longer than the longest plan or path name.
    const int longestName = std::max(DefPublics::PlanNameWidth, BuildPathLoss::PathNameWidth);
    for (const QString &table : {QStringLiteral("A"), QStringLiteral("Summary")}) {
        QVERIFY(Database::characterCount(ColumnLimits::insertTriggerName(table)) > longestName);
        QVERIFY(Database::characterCount(ColumnLimits::updateTriggerName(table)) > longestName);
        QVERIFY(Database::characterCount(Database::indexName("Reference", table)) > longestName);
    }
}

void tst_ColumnLimits::everyTableSkipsOnlyForeignNames()
{
    const QString path =
        test::makeDatabase(m_dir.filePath("foreign.mdb"),
                           "CREATE TABLE \"" + QString(70, u'w') +
                               "\" (\"Note\" TEXT (5)); CREATE TABLE \"Notes\" (\"Note\" TEXT (5))");
    Database db;
    db.open(path);
    ColumnLimits::enforceOnEveryTable(db);
    QVERIFY(ColumnLimits::enforced(db, "Notes"));
    QVERIFY(!ColumnLimits::enforced(db, QString(70, u'w')));
    // Running it again changes nothing.
    db.close();
    const QByteArray before = test::fileHash(path);
    db.open(path);
    ColumnLimits::enforceOnEveryTable(db);
    db.close();
    QCOMPARE(test::fileHash(path), before);
}

void tst_ColumnLimits::anAttachedReadOnlyFileIsLeftAlone()
{
    // A merge attaches its source read-only; the source's plan of the same
    // name carries its own limits, which enforcing the target's must not touch.
    const QString source = m_dir.filePath("source.mdb");
    QVERIFY(QFile::copy(m_app, source));
    Database db;
    db.open(m_app);
    QUrl url = QUrl::fromLocalFile(source);
    url.setQuery(QStringLiteral("mode=ro"));
    db.execute("ATTACH DATABASE ? AS source", {url.toString(QUrl::FullyEncoded)});
    db.execute("DROP TABLE main.\"Plan A\"");
    db.execute("CREATE TABLE \"Plan A\" (\"Parm Value\" TEXT (50))");
    ColumnLimits::enforce(db, "Plan A");
    QVERIFY(ColumnLimits::enforced(db, "Plan A"));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             db.execute("INSERT INTO main.\"Plan A\" VALUES (?)", {QString(51, u'n')}));
}

QTEST_GUILESS_MAIN(tst_ColumnLimits)
#include "tst_ColumnLimits.moc"
