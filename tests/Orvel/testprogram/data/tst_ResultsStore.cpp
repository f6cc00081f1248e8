#include "ResultsFixtures.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/ResultColumns.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "Orvel/testprogram/data/SummaryColumns.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

using namespace vesk;
using namespace vesk::test;

namespace {

// A results store in a temporary folder, opened as the program opens it.
struct Station {
    explicit Station(qint32 lastRecord = 0, qint32 firstRecord = 1, qint32 maxRecords = 1000)
    {
        path = dir.filePath(QStringLiteral("results.mdb"));
        makeResultsFile(path, lastRecord, firstRecord, maxRecords);
        publics.ResultPath = path;
        publics.ResultsDb.open(path);
        publics.LastRecord = lastRecord;
        publics.CurrentTestPlan = QStringLiteral("Quick Check              "); // 25 characters, padded
        publics.CurrentPhoneModel = QStringLiteral("  Zephyr 200 ");
        store = std::make_unique<ResultsStore>(publics, *catalogue, dialogs);
    }

    Database &db() { return publics.ResultsDb; }
    QVariant config(const char *field)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM Configuration").arg(QLatin1String(field)));
    }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    QList<qint64> runIds(const QString &table)
    {
        QList<qint64> ids;
        for (const auto &row :
             db().query(QStringLiteral("SELECT DISTINCT RunID FROM %1 ORDER BY RunID").arg(table)).rows)
            ids << row.first().toLongLong();
        return ids;
    }

    QTemporaryDir dir;
    QString path;
    DefPublics publics;
    std::unique_ptr<Lexdeck> catalogue = createCatalogue(QStringLiteral("LexdeckProject.Lexdeck"));
    ScriptedDialogs dialogs;
    std::unique_ptr<ResultsStore> store;
};

// The first n characters of a text, a pair of UTF-16 halves counting once.
QString firstCharacters(const QString &text, int n)
{
    const QList<uint> characters = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                             std::min<qsizetype>(n, characters.size()));
}

} // namespace

class TestResultsStore : public QObject {
    Q_OBJECT

private slots:
    void runOf300LinesIsOneSummaryAndEveryLine()
    {
        Station s;
        FakeRun run = FakeRun::withLines(300);
        run.lines[1].title = QString(60, u'T');
        run.lines[2].measured = QStringLiteral("12345678901234567890");
        run.lines[3].lowerLimit = QString(16, u'L');
        run.lines[3].upperLimit = QString(16, u'U');
        run.lines[4].verdict = QStringLiteral("Passed");
        run.lines[5] = ResultLine{QStringLiteral("!Message without columns"), {}, {}, {}, {}, 3};
        run.lines[6] = ResultLine{{}, {}, {}, {}, {}, 0};

        s.store->SaveRunResults(run, QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));

        QCOMPARE(s.publics.LastRecord, 1);
        QCOMPARE(s.config("LastRecord").toInt(), 1);
        QCOMPARE(s.config("FirstRecord").toInt(), 1);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM Summary WHERE RunID = 1")), 1);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM TestResults WHERE RunID = 1")), 300);

        const auto rows = s.db().query(QStringLiteral(
            "SELECT Title, Measured, LowerLimit, UpperLimit, Pass, TitleType FROM TestResults ORDER BY ID"));
        QCOMPARE(rows.value(0, "Title").toString(), QStringLiteral("#Analog Transmitter"));
        QVERIFY(rows.value(0, "Pass").isNull());
        QCOMPARE(rows.value(0, "TitleType").toInt(), 999);
        QCOMPARE(rows.value(1, "Title").toString(), QString(40, u'T'));
        QCOMPARE(rows.value(2, "Measured").toString(), QStringLiteral("123456789012345"));
        QCOMPARE(rows.value(3, "LowerLimit").toString(), QString(15, u'L'));
        QCOMPARE(rows.value(3, "UpperLimit").toString(), QString(15, u'U'));
        QCOMPARE(rows.value(4, "Pass").toString(), QStringLiteral("Pass"));
        QCOMPARE(rows.value(5, "TitleType").toInt(), 3);
        QVERIFY(rows.value(5, "Measured").isNull());
        QVERIFY(rows.value(5, "Pass").isNull());
        QVERIFY(rows.value(6, "Title").isNull());
        QCOMPARE(rows.value(6, "TitleType").toInt(), 999);
        QCOMPARE(rows.value(10, "Pass").toString(), QStringLiteral("FAIL"));
        QCOMPARE(rows.value(10, "TitleType").toInt(), 6);
        QCOMPARE(rows.value(299, "Title").toString(), QStringLiteral("Step 299 RF Power"));
        QCOMPARE(rows.value(299, "Measured").toString(), QStringLiteral(" 299.5"));
    }

    void summaryRowFields()
    {
        Station s(41);
        FakeRun run = FakeRun::withLines(3);
        run.customer[2] = QStringLiteral("Perkwin");
        run.customer[10] = QStringLiteral("Dovy");
        run.state = QStringLiteral("OR");
        run.byError = true;
        s.store->SaveRunResults(run, QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));

        const auto row = s.db().query(QStringLiteral("SELECT * FROM Summary"));
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.value(0, "RunID").toInt(), 42);
        QCOMPARE(row.value(0, "PhoneType").toString(), QStringLiteral("CDMA"));
        // Empty customer fields stay Null; the others are stored as typed.
        QVERIFY(row.value(0, "FirstName").isNull());
        QVERIFY(row.value(0, "Address1").isNull());
        QVERIFY(row.value(0, "Comments").isNull());
        QCOMPARE(row.value(0, "LastName").toString(), QStringLiteral("Perkwin"));
        QCOMPARE(row.value(0, "OperatorName").toString(), QStringLiteral("Dovy"));
        QCOMPARE(row.value(0, "State").toString(), QStringLiteral("OR"));
        // The ESN and the plan keep their padding; the phone fields are always written.
        QCOMPARE(row.value(0, "PhoneSN").toString(), run.esn);
        QCOMPARE(row.value(0, "TestPlan").toString(), s.publics.CurrentTestPlan);
        QCOMPARE(row.value(0, "PhoneNumber").toString(), QStringLiteral("(555) 123-4567"));
        QCOMPARE(row.value(0, "AltPhoneNum").toString(), QStringLiteral("(___) ___-____"));
        QCOMPARE(row.value(0, "PhoneModel").toString(), QStringLiteral("Zephyr 200"));
        QCOMPARE(row.value(0, "Date").toString(), QStringLiteral("2026-03-14"));
        QCOMPARE(row.value(0, "TestTime").toString(), QStringLiteral("09:26:53"));
        QCOMPARE(row.value(0, "TotalPass").toInt(), 2);
        QCOMPARE(row.value(0, "TotalFail").toInt(), 0);
        QCOMPARE(row.value(0, "TSModel").toString(), QStringLiteral("ZR7361C"));
        QCOMPARE(row.value(0, "TSFW").toString(), QStringLiteral("A.01.02"));
        QCOMPARE(row.value(0, "TSSN").toString(), QStringLiteral("US1234"));
        QCOMPARE(row.value(0, "TestAborted").toString(), QStringLiteral("Yes"));

        run.byError = false;
        s.publics.CurrentPhoneModel = QStringLiteral("   ");
        s.store->SaveRunResults(run);
        const auto second =
            s.db().query(QStringLiteral("SELECT TestAborted, PhoneModel FROM Summary WHERE RunID = 43"));
        QCOMPARE(second.value(0, "TestAborted").toString(), QStringLiteral("No"));
        QVERIFY(second.value(0, "PhoneModel").isNull());
    }

    void fixedTextsAndAlwaysWrittenFields()
    {
        Station s;
        FakeRun run = FakeRun::withLines(1);
        // Empty run-state texts and empty masked fields, as a fresh run state holds them.
        run.esn = QString();
        run.phone = QString();
        run.altPhone = QString();
        run.tsModel = QString();
        run.tsFirmware = QString();
        run.tsSerial = QString();
        s.publics.CurrentTestPlan = QStringLiteral("Quick");
        s.store->SaveRunResults(run);
        run.esn = QStringLiteral("8F3A21C0");
        s.store->SaveRunResults(run);

        const auto rows = s.db().query(QStringLiteral("SELECT * FROM Summary ORDER BY RunID"));
        for (const char *field :
             {"PhoneType", "PhoneSN", "PhoneNumber", "AltPhoneNum", "TestPlan", "TSModel", "TSFW", "TSSN",
              "TestAborted", "Date", "TestTime", "TotalPass", "TotalFail"})
            QVERIFY2(!rows.value(0, QLatin1String(field)).isNull(), field);
        QCOMPARE(rows.value(0, "PhoneNumber").toString(), QString());
        // The run state's fixed-length texts: the ESN in 20 characters, the plan in 25.
        QCOMPARE(rows.value(0, "PhoneSN").toString(), QString(20, u' '));
        QCOMPARE(rows.value(1, "PhoneSN").toString(), QStringLiteral("8F3A21C0            "));
        QCOMPARE(rows.value(0, "TestPlan").toString(), QStringLiteral("Quick                    "));
    }

    void hiddenColumnsAreNotStored_data()
    {
        QTest::addColumn<bool>("hideMeasured");
        QTest::addColumn<bool>("hideLimits");
        QTest::newRow("all shown") << false << false;
        QTest::newRow("no measured value") << true << false;
        QTest::newRow("no limits") << false << true;
        QTest::newRow("neither") << true << true;
    }
    void hiddenColumnsAreNotStored()
    {
        QFETCH(bool, hideMeasured);
        QFETCH(bool, hideLimits);
        Station s;
        FakeRun run = FakeRun::withLines(20);
        run.hideMeasured = hideMeasured;
        run.hideLimits = hideLimits;
        // A failure record's code is no measured value: the option leaves it.
        run.lines << ResultLine::ofFailureCode(QStringLiteral("No Power"), QStringLiteral("101"));
        s.store->SaveRunResults(run);
        const QString lines = QStringLiteral(
            "SELECT count(*) FROM TestResults WHERE Title NOT LIKE '#%' AND Title <> 'No Power' AND ");
        QCOMPARE(s.count(lines + QStringLiteral("Measured IS NULL")), hideMeasured ? 19 : 0);
        QCOMPARE(s.count(lines + QStringLiteral("LowerLimit IS NULL")), hideLimits ? 19 : 0);
        QCOMPARE(s.count(lines + QStringLiteral("UpperLimit IS NULL")), hideLimits ? 19 : 0);
        QCOMPARE(s.count(lines + QStringLiteral("Pass IS NULL")), 0);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM TestResults WHERE Title = 'No Power' AND "
                                        "Measured = '101' AND Pass IS NULL AND TitleType = 999")),
                 1);
    }

    void pruningKeepsMaxRecordsRuns()
    {
        Station s(0, 1, 5);
        const FakeRun run = FakeRun::withLines(4);
        for (int i = 0; i < 5; ++i)
            s.store->SaveRunResults(run);
        QCOMPARE(s.runIds(QStringLiteral("Summary")), QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(s.config("FirstRecord").toInt(), 1);

        s.store->SaveRunResults(run);
        QCOMPARE(s.config("LastRecord").toInt(), 6);
        QCOMPARE(s.config("FirstRecord").toInt(), 2);
        QCOMPARE(s.runIds(QStringLiteral("Summary")), QList<qint64>({2, 3, 4, 5, 6}));
        QCOMPARE(s.runIds(QStringLiteral("TestResults")), QList<qint64>({2, 3, 4, 5, 6}));
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM TestResults")), 5 * 4);
        // The store is compacted without a complaint and usable afterwards.
        QCOMPARE(s.dialogs.messages(), QStringList());
        QVERIFY(s.db().isOpen());
        QCOMPARE(s.db().integrityCheck(), QStringLiteral("ok"));

        // A lowered limit prunes down to exactly the new limit at the next save.
        s.store->SaveMaxRecords(QStringLiteral("2"));
        s.store->SaveRunResults(run);
        QCOMPARE(s.runIds(QStringLiteral("Summary")), QList<qint64>({6, 7}));
        QCOMPARE(s.config("FirstRecord").toInt(), 6);
    }

    void maxRecordsOneKeepsOnlyTheNewRun()
    {
        Station s(0, 1, 1);
        const FakeRun run = FakeRun::withLines(2);
        for (int i = 1; i <= 3; ++i) {
            s.store->SaveRunResults(run);
            QCOMPARE(s.runIds(QStringLiteral("Summary")), QList<qint64>({i}));
            QCOMPARE(s.runIds(QStringLiteral("TestResults")), QList<qint64>({i}));
        }
    }

    void storedLimitBelowOneStillKeepsTheNewRun()
    {
        Station s(10, 1, 0);
        s.store->SaveRunResults(FakeRun::withLines(2));
        QCOMPARE(s.runIds(QStringLiteral("Summary")), QList<qint64>({11}));
    }

    void failureMidSaveLeavesTheFileAsBefore()
    {
        Station s(0, 1, 3);
        const FakeRun run = FakeRun::withLines(300);
        for (int i = 0; i < 3; ++i)
            s.store->SaveRunResults(run);
        const QString before = dumpDatabase(s.path);

        int resultRows = 0;
        s.db().setStatementHook([&](const QString &sql) {
            if (sql.startsWith(QStringLiteral("INSERT INTO TestResults")) && ++resultRows == 150)
                throw DatabaseError(DatabaseError::Injected, QStringLiteral("disk full"));
        });
        // The fourth run would also prune the first: nothing of that may happen either.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.store->SaveRunResults(run));
        QCOMPARE(resultRows, 150);
        QCOMPARE(s.publics.LastRecord, 3);
        s.db().setStatementHook({});
        QCOMPARE(dumpDatabase(s.path), before);

        s.store->SaveRunResults(run);
        QCOMPARE(s.publics.LastRecord, 4);
        QCOMPARE(s.runIds(QStringLiteral("Summary")), QList<qint64>({2, 3, 4}));
    }

    // The station's schema script makes the Summary table the program's one
    // list of its columns describes, in its order.
    void stationSchemaHasTheSummaryColumns()
    {
        Station s;
        QStringList columns;
        for (const Database::Column &column : s.db().columns(QStringLiteral("Summary")))
            columns << column.name;
        QCOMPARE(columns, SummaryColumns::names());
    }

    // The same for the TestResults table: its key, then what a run writes.
    void stationSchemaHasTheResultColumns()
    {
        Station s;
        QStringList columns;
        for (const Database::Column &column : s.db().columns(QStringLiteral("TestResults")))
            columns << column.name;
        QCOMPARE(columns, QStringList{ResultColumns::name(ResultColumns::ID)} + ResultColumns::written());
    }

    // What the test set says about itself has no limit of its own: however
    // long, the run is stored with each text cut to its column, as a result
    // line's texts are (a character beyond the basic plane counts once and is
    // never split).
    void overLongTextsAreCutToTheirColumns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("200 characters") << QString(200, u'm');
        QTest::newRow("beyond the basic plane") << QString::fromUcs4(U"\U0001F600").repeated(200);
    }
    void overLongTextsAreCutToTheirColumns()
    {
        QFETCH(QString, text);
        Station s(8);
        FakeRun run = FakeRun::withLines(2);
        run.tsModel = u'M' + text;
        run.tsFirmware = u'F' + text;
        run.tsSerial = u'S' + text;
        run.lines[1].title = text;
        run.lines[1].measured = text;
        s.store->SaveRunResults(run);

        QCOMPARE(s.publics.LastRecord, 9);
        const auto summary = s.db().query(QStringLiteral(
            "SELECT TSModel, TSFW, TSSN, length(TSModel), length(TSFW), length(TSSN) FROM Summary"));
        QCOMPARE(summary.rows.first(),
                 (QVariantList{firstCharacters(run.tsModel, 50), firstCharacters(run.tsFirmware, 50),
                               firstCharacters(run.tsSerial, 50), 50, 50, 50}));
        const auto line = s.db().query(
            QStringLiteral("SELECT Title, Measured FROM TestResults ORDER BY ID LIMIT 1 OFFSET 1"));
        QCOMPARE(line.rows.first(), (QVariantList{firstCharacters(text, 40), firstCharacters(text, 15)}));
    }

    void valueTooLongForItsFieldStoresNothing_data()
    {
        QTest::addColumn<int>("field"); // customer field
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("stored");
        QTest::newRow("first name of 50") << 1 << 50 << true;
        QTest::newRow("first name of 80") << 1 << 80 << false;
        QTest::newRow("comments of 255") << 8 << 255 << true;
        QTest::newRow("comments of 256") << 8 << 256 << false;
    }
    void valueTooLongForItsFieldStoresNothing()
    {
        QFETCH(int, field);
        QFETCH(int, length);
        QFETCH(bool, stored);
        Station s(6);
        FakeRun run = FakeRun::withLines(4);
        run.customer[field] = QString(length, u'x');
        s.db().close();
        const QByteArray before = fileHash(s.path);
        s.db().open(s.path);
        try {
            s.store->SaveRunResults(run);
            QVERIFY(stored);
            QCOMPARE(s.publics.LastRecord, 7);
        } catch (const AppError &error) {
            QVERIFY2(!stored, qPrintable(error.description()));
            QCOMPARE(error.number(), 3163);
            QCOMPARE(s.publics.LastRecord, 6);
            s.db().close();
            QCOMPARE(fileHash(s.path), before);
        }
    }

    void lastRunNumberOverflowStoresNothing()
    {
        Station s(std::numeric_limits<qint32>::max(), 1, 5);
        QVERIFY_THROWS_EXCEPTION(AppError, s.store->SaveRunResults(FakeRun::withLines(3)));
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM Summary")), 0);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM TestResults")), 0);
        QCOMPARE(s.config("LastRecord").toLongLong(), qint64(std::numeric_limits<qint32>::max()));
    }

    void missingTableReachesTheCaller()
    {
        Station s;
        s.db().execute(QStringLiteral("DROP TABLE TestResults"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, s.store->SaveRunResults(FakeRun::withLines(3)));
        QCOMPARE(s.config("LastRecord").toInt(), 0);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM Summary")), 0);
    }

    void maxRecordsTextRoundTrip()
    {
        Station s;
        QCOMPARE(s.store->LoadMaxRecords(), QStringLiteral(" 1000"));
        s.store->SaveMaxRecords(QStringLiteral(" 1000"));
        QCOMPARE(s.config("MaxRecords").toInt(), 1000);
        s.store->SaveMaxRecords(QStringLiteral("  250 runs"));
        QCOMPARE(s.config("MaxRecords").toInt(), 250);
        QCOMPARE(s.store->LoadMaxRecords(), QStringLiteral(" 250"));
    }

    void maxRecordsBelowOneIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << QStringLiteral("0");
        QTest::newRow("negative") << QStringLiteral("-5");
        QTest::newRow("no number") << QStringLiteral("many");
        QTest::newRow("rounds to 0") << QStringLiteral("0.4");
        QTest::newRow("beyond the range") << QStringLiteral("2140000001");
    }
    void maxRecordsBelowOneIsRefused()
    {
        QFETCH(QString, text);
        Station s(0, 1, 77);
        QVERIFY_THROWS_EXCEPTION(AppError, s.store->SaveMaxRecords(text));
        QCOMPARE(s.config("MaxRecords").toInt(), 77);
    }

    void lostFocusChecksAndStores_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("correction"); // empty: the text stands
        QTest::addColumn<int>("stored");
        QTest::newRow("500") << QStringLiteral("500") << QString() << 500;
        QTest::newRow("blank and 1000") << QStringLiteral(" 1000") << QString() << 1000;
        QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("1") << 1;
        QTest::newRow("-3") << QStringLiteral("-3") << QStringLiteral("1") << 1;
        QTest::newRow("empty") << QString() << QStringLiteral("1") << 1;
        QTest::newRow("upper bound") << QStringLiteral("2140000000") << QString() << 2140000000;
        QTest::newRow("2140000063") << QStringLiteral("2140000063") << QStringLiteral("2140000000")
                                    << 2140000000;
        QTest::newRow("3000000000") << QStringLiteral("3000000000") << QStringLiteral("2140000000")
                                    << 2140000000;
    }
    void lostFocusChecksAndStores()
    {
        QFETCH(QString, text);
        QFETCH(QString, correction);
        QFETCH(int, stored);
        Station s;
        const auto result = s.store->ConfSaveMaxLostFocus(text);
        QCOMPARE(result.value_or(QString()), correction);
        QCOMPARE(s.config("MaxRecords").toInt(), stored);
        if (correction.isEmpty()) {
            QVERIFY(s.dialogs.asked().isEmpty());
        } else {
            QCOMPARE(s.dialogs.messages(),
                     QStringList({QStringLiteral("Only settings of 1 to 2140000000 are allowed.")}));
            QCOMPARE(s.dialogs.asked()[0].title, QStringLiteral("Incorrect Value"));
        }
    }
};

QTEST_GUILESS_MAIN(TestResultsStore)
#include "tst_ResultsStore.moc"
