#include "MergeFixtures.h"
#include "Orvel/testprogram/data/ConformPlan.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

class tst_ConformPlan : public QObject {
    Q_OBJECT

private slots:
    void init();
    void wholeCodes_data();
    void wholeCodes();
    void conform_data();
    void conform();
    void planRowsInMergeOrder_data();
    void planRowsInMergeOrder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_ConformPlan::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = test::makeAppFile(m_dir->filePath("Orvel.mdb"));
}

void tst_ConformPlan::wholeCodes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same case") << "Yes"
                               << "Yes,No" << true;
    QTest::newRow("other case") << "yes"
                                << "Yes,No" << true;
    QTest::newRow("second code, blanks") << " No "
                                         << "Yes, No" << true;
    QTest::newRow("part of a code") << "es"
                                    << "Yes,No" << false;
    QTest::newRow("no code") << "Maybe"
                             << "Yes,No" << false;
    QTest::newRow("empty value") << ""
                                 << "Yes,No" << false;
    QTest::newRow("two codes in one") << "Yes,No"
                                      << "Yes,No" << false;
}

void tst_ConformPlan::wholeCodes()
{
    QFETCH(QString, value);
    QFETCH(QString, codes);
    QFETCH(bool, accepted);
    QCOMPARE(ConformPlan::isCode(value, codes), accepted);
}

void tst_ConformPlan::conform_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<qint32>("error");
    QTest::addColumn<QStringList>("log");

    const QString maxPower = "1,5,3,2,10,20,30";
    const QString mode = "1,5,4,1,Yes,0,0";
    const QString inPlan = "' in the 'P' test plan. ";

    QTest::newRow("defined rows stay")
        << QStringList{"0,1,2,1,384,0,0", maxPower, mode} << QStringList{"0,1,2,1,384,0,0", maxPower, mode}
        << 0 << QStringList{};
    QTest::newRow("all-Null row deleted")
        << QStringList{maxPower, "N,N,N,N,N,N,N", mode} << QStringList{maxPower, mode} << 0
        << QStringList{"A Null record was found in the 'P' test plan and removed."};
    QTest::newRow("Null value stops")
        << QStringList{"1,5,3,2,N,20,30", mode} << QStringList{} << qint32(0x80040201u)
        << QStringList{"A Null recordset field value was found in the 'P' test "
                       "plan. Merge aborted."};
    const QStringList refusedMode{
        "An invalid parameter value (one of many) was found for parameter 'Mode' for Test 'Max Power" +
        inPlan + "Merge aborted."};
    QTest::newRow("coded value not a code")
        << QStringList{maxPower, "1,5,4,1,Maybe,0,0"} << QStringList{} << qint32(0x80040202u) << refusedMode;
    QTest::newRow("coded value part of a code")
        << QStringList{maxPower, "1,5,4,1,es,0,0"} << QStringList{} << qint32(0x80040202u) << refusedMode;
    QTest::newRow("coded value in other case")
        << QStringList{maxPower, "1,5,4,1,yes,0,0"} << QStringList{maxPower, "1,5,4,1,yes,0,0"} << 0
        << QStringList{};
    QTest::newRow("parameter not of the test")
        << QStringList{"1,5,6,2,7,20,30", "1,5,3,1,10,0,0", mode}
        << QStringList{"1,5,1,2,0,20,30", "1,5,3,1,10,0,0", mode} << 0
        << QStringList{"Parameter 'Band's Edge' is invalid for Test 'Max Power" + inPlan +
                       "Parameter removed."};
    QTest::newRow("parameter and limit not of the test")
        << QStringList{"1,5,6,3,7,1,2", maxPower, mode} << QStringList{"1,5,1,1,0,0,0", maxPower, mode} << 0
        << QStringList{
               "Parameter 'Band's Edge' is invalid for Test 'Max Power" + inPlan + "Parameter removed.",
               "Specification 'FER' is invalid for Test 'Max Power" + inPlan + "Specifiation removed."};
    QTest::newRow("unknown parameter logged by its id")
        << QStringList{"1,5,99,2,1,20,30", "1,5,3,1,10,0,0", mode}
        << QStringList{"1,5,1,2,0,20,30", "1,5,3,1,10,0,0", mode} << 0
        << QStringList{"Parameter 'ID 99' is invalid for Test 'Max Power" + inPlan + "Parameter removed."};
    QTest::newRow("steps 0 1 2 4") << QStringList{"0,1,2,1,384,0,0",  maxPower,          mode,
                                                  "2,5,3,2,10,20,30", "2,5,4,1,Yes,0,0", "4,5,3,2,10,20,30",
                                                  "4,5,4,1,Yes,0,0"}
                                   << QStringList{} << qint32(0x80040203u)
                                   << QStringList{
                                          "A Test Step sequence error was found in the 'P' test plan. "
                                          "Test Steps must be sequential with no missing steps. Merge "
                                          "aborted."};
    QTest::newRow("steps 0 0 1 1 2") << QStringList{"0,1,2,1,384,0,0", "0,1,1,1,0,0,0", maxPower, mode,
                                                    "2,5,3,2,10,20,30"}
                                     << QStringList{"0,1,1,1,0,0,0",    "0,1,2,1,384,0,0", maxPower, mode,
                                                    "2,5,3,2,10,20,30", "2,5,4,1,Yes,0,0"}
                                     << 0
                                     << QStringList{"Parameter 'Mode' was missing for Test 'Max Power" +
                                                    inPlan + "Parameter added with default value."};
    const QString gainAdded = "Parameter 'Gain' was missing for Test 'Receiver Test" + inPlan +
                              "Parameter added with default value.";
    const QString edgeAdded = "Parameter 'Band's Edge' was missing for Test 'Receiver Test" + inPlan +
                              "Parameter added with default value.";
    QTest::newRow("defaults added at every step of the test")
        << QStringList{"1,7,3,3,-104,0,0.5", "2,5,3,2,10,20,30", "2,5,4,1,Yes,0,0", "3,7,3,3,-104,0,0.5"}
        << QStringList{"1,7,3,3,-104,0,0.5", "1,7,5,1,2,0,0",      "1,7,6,1,1,0,0", "2,5,3,2,10,20,30",
                       "2,5,4,1,Yes,0,0",    "3,7,3,3,-104,0,0.5", "3,7,5,1,2,0,0", "3,7,6,1,1,0,0"}
        << 0 << QStringList{gainAdded, edgeAdded, gainAdded, edgeAdded};
    QTest::newRow("missing limit and parameter share a row")
        << QStringList{"1,7,1,1,0,0,0"}
        << QStringList{"1,7,1,1,0,0,0", "1,7,3,3,-104,0,0.5", "1,7,5,1,2,0,0", "1,7,6,1,1,0,0"} << 0
        << QStringList{"Parameter 'Power Level' was missing for Test 'Receiver Test" + inPlan +
                           "Parameter added with default value.",
                       "Specification 'FER' was missing for Test 'Receiver Test" + inPlan +
                           "Specifiation added with default values.",
                       gainAdded, edgeAdded};
}

void tst_ConformPlan::conform()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QFETCH(qint32, error);
    QFETCH(QStringList, log);

    test::addPlan(m_file, "P", rows);
    const QString logPath = MergeLog::pathFor(m_file);
    qint32 raised = 0;
    {
        Database db;
        db.open(m_file);
        MergeLog mergeLog(db, test::catalogueText);
        mergeLog.open(logPath);
        ConformPlan conform(db, mergeLog, test::catalogueText);
        try {
            conform.run("P");
        } catch (const AppError &e) {
            raised = e.number();
            QVERIFY(e.description().endsWith("Merge aborted. See log file for details."));
        }
    }
    QCOMPARE(raised, error);
    if (error == 0)
        QCOMPARE(test::planText(m_file, "P"), expected);

    QString expectedLog;
    for (const QString &sentence : log)
        expectedLog += '"' + sentence + "\"\r\n\r\n";
    QFile file(logPath);
    if (log.isEmpty()) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), expectedLog);
    }
}

void tst_ConformPlan::planRowsInMergeOrder_data()
{
    // Rows as SQL values, written in this order (row ids 1, 2, ...) into a
    // table whose fields keep whatever they are given.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<qlonglong>>("order"); // row ids: step, parameter, limit, then as written

    QTest::newRow("whole numbers out of order")
        << QStringList{"2, 5, 3, 1, '10', 20, 30", "1, 5, 4, 1, 'Yes', 0, 0", "1, 5, 3, 2, '10', 20, 30",
                       "1, 5, 3, 1, '10', 20, 30", "0, 1, 2, 1, '384', 0, 0"}
        << QList<qlonglong>{5, 4, 3, 2, 1};
    QTest::newRow("ties keep the written order")
        << QStringList{"1, 5, 3, 1, 'b', 0, 0", "1, 7, 3, 1, 'a', 0, 0", "1, 5, 3, 1, 'c', 0, 0"}
        << QList<qlonglong>{1, 2, 3};
    QTest::newRow("large and negative numbers")
        << QStringList{"4294967296, 5, 3, 1, '', 0, 0", "-1, 5, 3, 1, '', 0, 0", "7, 5, 3, 1, '', 0, 0"}
        << QList<qlonglong>{2, 3, 1};
    QTest::newRow("a fraction") << QStringList{"2.4, 5, 3, 1, '', 0, 0", "2, 5, 3, 1, '', 0, 0",
                                               "3, 5, 3, 1, '', 0, 0"}
                                << QList<qlonglong>{2, 1, 3};
    QTest::newRow("texts after numbers, by their characters")
        << QStringList{"'10', 5, 3, 1, '', 0, 0", "9, 5, 3, 1, '', 0, 0", "'2', 5, 3, 1, '', 0, 0"}
        << QList<qlonglong>{2, 1, 3};
    QTest::newRow("a Null limit before a negative one")
        << QStringList{"1, 5, 3, -1, '', 0, 0", "1, 5, 3, NULL, '', 0, 0"} << QList<qlonglong>{2, 1};
    QTest::newRow("no rows") << QStringList{} << QList<qlonglong>{};
}

void tst_ConformPlan::planRowsInMergeOrder()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<qlonglong>, order);
    Database db;
    db.open(m_file);
    db.execute("CREATE TABLE \"Loose\" (\"Test Step\", \"Test ID\", \"Parm ID\", \"Spec ID\", "
               "\"Parm Value\", \"Spec LL\", \"Spec UL\")");
    for (const QString &row : rows)
        db.execute("INSERT INTO \"Loose\" VALUES (" + row + ")");

    const Database::Rows read = ConformPlan::planRows(db, "main.\"Loose\"");

    QList<qlonglong> ids;
    for (const QVariantList &row : read.rows) {
        QCOMPARE(row.size(), 8); // the seven fields, then the row id
        ids << row.at(7).toLongLong();
    }
    QCOMPARE(ids, order);
}

QTEST_GUILESS_MAIN(tst_ConformPlan)
#include "tst_ConformPlan.moc"
