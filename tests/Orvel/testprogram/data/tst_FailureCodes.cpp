#include "Orvel/testprogram/data/FailureCodes.h"
#include "ResultsFixtures.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

using Entries = QList<FailureCodes::Entry>;
Q_DECLARE_METATYPE(Entries)

class tst_FailureCodes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lines_data();
    void lines();
    void savedListComesBackByDescription();
    void refusedTextTouchesNothing();
    void failedSaveKeepsTheOldList_data();
    void failedSaveKeepsTheOldList();
    void nullFieldsLoadAsEmpty();
    void refusesWhatAResultLineCannotKeep_data();
    void refusesWhatAResultLineCannotKeep();

private:
    QByteArray closedFileHash();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    Database m_db;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<FailureCodes> m_codes;
};

void tst_FailureCodes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = test::makeStationFile(m_dir->filePath("FailureCodes.mdb"), "failurecodes", "ERROR CODES");
    m_db.open(m_file);
    m_db.executeScript("INSERT INTO \"Failure Codes\" VALUES ('Old', '1');"
                       "INSERT INTO \"Failure Codes\" VALUES ('Older', '2');");
    m_dialogs.clear();
    m_codes = std::make_unique<FailureCodes>(m_db, m_dialogs, test::catalogueText);
}

void tst_FailureCodes::cleanup()
{
    m_codes.reset();
    m_db.close();
}

QByteArray tst_FailureCodes::closedFileHash()
{
    m_db.close();
    const QByteArray hash = test::fileHash(m_file);
    m_db.open(m_file);
    return hash;
}

void tst_FailureCodes::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Entries>("expected");

    QTest::newRow("two lines") << "No power~101\r\nBad display~102" << true
                               << Entries{{"No power", "101"}, {"Bad display", "102"}};
    QTest::newRow("blanks around both parts") << " No power ~ 101 " << true << Entries{{"No power", "101"}};
    QTest::newRow("empty description") << "~7" << true << Entries{{"", "7"}};
    QTest::newRow("trailing CR LF") << "A~1\r\n" << true << Entries{{"A", "1"}};
    QTest::newRow("LF line ends") << "A~1\nB~2\n" << true << Entries{{"A", "1"}, {"B", "2"}};
    QTest::newRow("signed and decimal")
        << "A~-1.5\r\nB~+2\r\nC~.5" << true << Entries{{"A", "-1.5"}, {"B", "+2"}, {"C", ".5"}};
    QTest::newRow("code not numeric") << "Audio~12A" << false << Entries{};
    QTest::newRow("no code") << "Audio~" << false << Entries{};
    QTest::newRow("no tilde") << "Audio 12" << false << Entries{};
    QTest::newRow("second tilde in the code") << "A~1~2" << false << Entries{};
    QTest::newRow("two decimal points") << "A~1.2.3" << false << Entries{};
    QTest::newRow("empty text") << "" << false << Entries{};
    QTest::newRow("empty line between") << "A~1\r\n\r\nB~2" << false << Entries{};
    QTest::newRow("line end first") << "\r\nA~1" << false << Entries{};
    QTest::newRow("two line ends last") << "A~1\r\n\r\n" << false << Entries{};
    QTest::newRow("blank line") << "A~1\n  \nB~2" << false << Entries{};
}

void tst_FailureCodes::lines()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(Entries, expected);
    const std::optional<Entries> entries = FailureCodes::entries(text);
    QCOMPARE(entries.has_value(), accepted);
    if (accepted)
        QCOMPARE(*entries, expected);
}

void tst_FailureCodes::savedListComesBackByDescription()
{
    QVERIFY(m_codes->SaveFailureCodes(" No power ~ 101 \r\nZebra stripe~9\r\nBad display~102\r\napple "
                                      "core~8\r\nBAD DISPLAY~103\r\n~7\r\n"));
    QCOMPARE(m_dialogs.messages(), QStringList{"Failure descriptions and codes successfully saved."});
    QCOMPARE(m_dialogs.asked().first().icon, Dialogs::Icon::None);
    QCOMPARE(m_dialogs.asked().first().title, QString());
    // Read by a later start: ordered by description as a person reads it,
    // letter case aside; descriptions equal but for case stay as saved.
    const QString ordered =
        QStringLiteral("~7\napple core~8\nBad display~102\nBAD DISPLAY~103\nNo power~101\nZebra stripe~9");
    QCOMPARE(m_codes->LoadFailureCodes(), ordered);
    QCOMPARE(m_db.columns("Failure Codes").at(1).type, QStringLiteral("TEXT (50)"));
    // What is loaded saves again as it is.
    QVERIFY(m_codes->SaveFailureCodes(m_codes->LoadFailureCodes()));
    QCOMPARE(m_codes->LoadFailureCodes(), ordered);
}

void tst_FailureCodes::refusedTextTouchesNothing()
{
    const QByteArray before = closedFileHash();
    for (const QString &text : {QStringLiteral("Good~1\r\nAudio~12A"), QStringLiteral("A~1~2")}) {
        m_dialogs.clear();
        QVERIFY(!m_codes->SaveFailureCodes(text));
        QCOMPARE(m_dialogs.asked().size(), 1);
        const ScriptedDialogs::Asked &message = m_dialogs.asked().first();
        QVERIFY(message.text.startsWith("Error in failure code entry format."));
        QCOMPARE(message.title, QString());
        QCOMPARE(message.icon, Dialogs::Icon::Critical);
    }
    QCOMPARE(closedFileHash(), before);
}

void tst_FailureCodes::failedSaveKeepsTheOldList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("failAt"); // the writing statement that fails; 0: none
    for (int n = 1; n <= 4; ++n)
        QTest::addRow("statement %d", n) << "A~1\r\nB~2" << n;
    QTest::newRow("description over 50") << "A~1\r\n" + QString(51, u'd') + "~2" << 0;
    QTest::newRow("code over 50") << "A~" + QString(51, u'7') << 0;
}

void tst_FailureCodes::failedSaveKeepsTheOldList()
{
    QFETCH(QString, text);
    QFETCH(int, failAt);
    const QByteArray before = closedFileHash();
    int writes = 0;
    m_db.setStatementHook([&](const QString &sql) {
        if (!sql.startsWith("SELECT") && ++writes == failAt)
            throw DatabaseError(DatabaseError::Injected, "disk full (injected)");
    });
    QVERIFY(!m_codes->SaveFailureCodes(text));
    m_db.setStatementHook({});
    QCOMPARE(m_dialogs.asked().size(), 1);
    // The catalogue text, then why the save failed.
    const QString notSaved = test::catalogueText(13521);
    QVERIFY(notSaved.startsWith("Failure descriptions and codes were NOT successfully saved"));
    const QString told = m_dialogs.asked().first().text;
    if (failAt > 0)
        QCOMPARE(told, notSaved + " disk full (injected)");
    else
        QVERIFY2(told.startsWith(notSaved + u' ') && told.contains("50"), qPrintable(told));
    QCOMPARE(m_dialogs.asked().first().icon, Dialogs::Icon::Critical);
    QVERIFY(!m_db.inTransaction());
    QCOMPARE(m_codes->LoadFailureCodes(), QStringLiteral("Old~1\nOlder~2"));
    QCOMPARE(closedFileHash(), before);
}

void tst_FailureCodes::nullFieldsLoadAsEmpty()
{
    m_db.executeScript("INSERT INTO \"Failure Codes\" VALUES (NULL, '3');"
                       "INSERT INTO \"Failure Codes\" VALUES ('Pending', NULL);"
                       "INSERT INTO \"Failure Codes\" VALUES ('Z last', '9');");
    QCOMPARE(m_codes->LoadFailureCodes(), QStringLiteral("~3\nOld~1\nOlder~2\nPending~\nZ last~9"));
}

// A run records a chosen code as a results line titled with the description
// and measuring the code; the station's results file keeps 40 characters of
// a title and 15 of a measured value. What it cannot keep is never listed.
void tst_FailureCodes::refusesWhatAResultLineCannotKeep_data()
{
    test::addFailureCodesAroundTheLinesRoom();
    QTest::newRow("40 with blanks around")
        << u' ' + QString(40, u'd') + u' ' << QStringLiteral(" 123456789012345") << true;
    // The engine counts a character beyond the basic plane once, as the save does.
    QTest::newRow("40 with a character of two halves")
        << QString(39, u'd') + QString::fromUcs4(U"\U0001D11E") << QStringLiteral("1") << true;
}

void tst_FailureCodes::refusesWhatAResultLineCannotKeep()
{
    QFETCH(QString, description);
    QFETCH(QString, code);
    QFETCH(bool, kept);

    Database results;
    results.open(test::makeResultsFile(m_dir->filePath("results.mdb")));
    const FailureCodes::Room room = FailureCodes::Room::in(results);
    QCOMPARE(room.description, 40);
    QCOMPARE(room.code, 15);
    FailureCodes codes(m_db, m_dialogs, test::catalogueText, room);

    const QByteArray before = closedFileHash();
    const QString text = QStringLiteral("Fits~1\r\n") + description + u'~' + code;
    QCOMPARE(codes.SaveFailureCodes(text), kept);
    QCOMPARE(m_dialogs.asked().size(), 1);
    const ScriptedDialogs::Asked &told = m_dialogs.asked().first();
    if (kept) {
        QCOMPARE(told.text, test::catalogueText(13520));
        QVERIFY(
            codes.LoadFailureCodes().split(u'\n').contains(description.trimmed() + u'~' + code.trimmed()));
    } else {
        // The entry and both limits are named; the list stays as it was.
        QVERIFY2(told.text.contains(description.trimmed() + u'~' + code.trimmed()) &&
                     told.text.contains(QLatin1String("at most 40 characters")) &&
                     told.text.contains(QLatin1String("at most 15")),
                 qPrintable(told.text));
        QCOMPARE(told.icon, Dialogs::Icon::Critical);
        QCOMPARE(closedFileHash(), before);
    }
}

QTEST_GUILESS_MAIN(tst_FailureCodes)
#include "tst_FailureCodes.moc"
