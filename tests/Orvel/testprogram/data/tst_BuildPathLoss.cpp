#include "Orvel/testprogram/data/BuildPathLoss.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

class tst_BuildPathLoss : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addMakesAnEmptyIndexedTable();
    void pathNames_data();
    void pathNames();
    void duplicatesIgnoreCaseBeyondAscii_data();
    void duplicatesIgnoreCaseBeyondAscii();
    void copyKeepsEveryRow();
    void copyWithoutSourceMakesNothing_data();
    void copyWithoutSourceMakesNothing();
    void failureInTheMiddleChangesNothing_data();
    void failureInTheMiddleChangesNothing();
    void deleteDropsAndCompacts();
    void deleteWithFailedCompactionCountsAsDone();
    void deleteAsksNamingTheModelsThatUseThePath();

private:
    QStringList rows(const QString &path);
    int listed(const QString &path);
    QByteArray closedFileHash();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<BuildPathLoss> m_store;
};

void tst_BuildPathLoss::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = test::makeStationFile(m_dir->filePath("pathloss.mdb"), "pathloss", "PATH LOSS");
    m_dialogs.clear();
    m_store = std::make_unique<BuildPathLoss>(m_dialogs, test::catalogueText);
    m_store->Initialize(" " + m_file + "  ");
    m_store->AddPath("Cable A");
    m_store->database().executeScript(R"(
INSERT INTO "Cable A" VALUES (2, 600, 1.5, 1.25);
INSERT INTO "Cable A" VALUES (1, 384, 0.5, NULL);
INSERT INTO "Cable A" VALUES (1, 1, 0.25, 0.75);
INSERT INTO "Phone Models" VALUES ('Model Z', 'Cable A');
INSERT INTO "Phone Models" VALUES ('Model B', 'cable a  ');
INSERT INTO "Phone Models" VALUES ('Model C', 'Cable B');
)");
}

void tst_BuildPathLoss::cleanup() { m_store.reset(); }

QStringList tst_BuildPathLoss::rows(const QString &path)
{
    return test::rowTexts(m_store->database(),
                          "SELECT * FROM " + Database::quoteIdentifier(path) + " ORDER BY rowid");
}

int tst_BuildPathLoss::listed(const QString &path)
{
    return m_store->database().scalar("SELECT count(*) FROM PathNames WHERE Paths = ?", {path}).toInt();
}

QByteArray tst_BuildPathLoss::closedFileHash()
{
    m_store->CloseDb();
    const QByteArray hash = test::fileHash(m_file);
    m_store->Initialize(m_file);
    return hash;
}

void tst_BuildPathLoss::addMakesAnEmptyIndexedTable()
{
    m_store->setCurrentPathName(" Cable A ");
    m_store->AddPath("  Cable B ");
    QCOMPARE(m_store->Duplicate(), VbFalse);
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QVERIFY(m_dialogs.asked().isEmpty());
    QCOMPARE(m_store->CurrentPathName(), QStringLiteral("Cable A"));
    QVERIFY(rows("Cable B").isEmpty());
    QCOMPARE(listed("Cable B"), 1);
    const QList<Database::Column> columns = m_store->database().columns("Cable B");
    QStringList layout;
    for (const Database::Column &c : columns)
        layout << c.name + u':' + c.type;
    QCOMPARE(layout, (QStringList{"ChanStdID:LONG", "Channel:INTEGER", "DownLink Loss:DOUBLE",
                                  "UpLink Loss:DOUBLE"}));
    const QList<Database::Index> indexes = m_store->database().indexes("Cable B");
    QCOMPARE(indexes.size(), 1);
    QCOMPARE(indexes.first().columns, QStringList{"ChanStdID"});
    QVERIFY(!indexes.first().unique);
}

void tst_BuildPathLoss::pathNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table"); // empty: no path made
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<QString>("why"); // part of the message, when refused

    QTest::newRow("quote") << "O'Brien"
                           << "O'Brien" << false << "";
    QTest::newRow("double quote") << "6\" lead"
                                  << "6\" lead" << false << "";
    QTest::newRow("blanks trimmed") << "  Padded  "
                                    << "Padded" << false << "";
    QTest::newRow("25 characters") << QString(25, u'p') << QString(25, u'p') << false << "";
    QTest::newRow("case duplicate") << "CABLE a"
                                    << "" << true << "";
    QTest::newRow("padded duplicate") << "Cable A   "
                                      << "" << true << "";
    QTest::newRow("bracket") << "x]y"
                             << "" << false << "holds a \"]\"";
    QTest::newRow("own table") << "Phone Models"
                               << "" << false << "own tables";
    QTest::newRow("own table, other case") << "pathnames"
                                           << "" << false << "own tables";
    QTest::newRow("engine's table") << "sqlite_master"
                                    << "" << false << "sqlite_";
    QTest::newRow("older index name in use") << "Reference_Cable A"
                                             << "" << false << "already used";
    QTest::newRow("too long") << QString(26, u'p') << "" << false << "longer than 25";
    QTest::newRow("control character") << "a\nb"
                                       << "" << false << "control character";
}

void tst_BuildPathLoss::pathNames()
{
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(bool, duplicate);
    QFETCH(QString, why);
    // Files from older builds named their indexes "<base>_<table>", short
    // enough to be taken for a path name.
    if (name == QLatin1String("Reference_Cable A"))
        m_store->database().execute("CREATE INDEX \"Reference_Cable A\" ON \"Cable A\" (\"Channel\")");
    const QByteArray before = closedFileHash();

    for (const bool copy : {false, true}) {
        m_dialogs.clear();
        m_store->setCurrentPathName("Cable A");
        if (copy)
            m_store->CopyPath(name);
        else
            m_store->AddPath(name);
        QCOMPARE(m_store->Duplicate(), toVbBool(duplicate));
        if (!table.isEmpty()) {
            QCOMPARE(m_store->DelAddFail(), VbFalse);
            QVERIFY(m_dialogs.asked().isEmpty());
            QCOMPARE(rows(table).size(), copy ? 3 : 0);
            QCOMPARE(listed(table), 1);
            m_store->DeletePath(name);
            QCOMPARE(m_store->DelAddFail(), VbFalse);
            QVERIFY(!m_store->database().tableExists(table));
            QCOMPARE(listed(table), 0);
            continue;
        }
        if (duplicate) {
            QVERIFY(m_dialogs.asked().isEmpty());
        } else {
            QCOMPARE(m_store->DelAddFail(), VbTrue);
            QCOMPARE(m_dialogs.asked().size(), 1);
            const ScriptedDialogs::Asked &message = m_dialogs.asked().first();
            QVERIFY2(message.text.startsWith("The following error occurred: "), qPrintable(message.text));
            QVERIFY2(message.text.contains(why), qPrintable(message.text));
            QCOMPARE(message.title, QStringLiteral("Create Path Name Error"));
            QCOMPARE(message.icon, Dialogs::Icon::Exclamation);
        }
        QCOMPARE(closedFileHash(), before);
    }
}

void tst_BuildPathLoss::duplicatesIgnoreCaseBeyondAscii_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("duplicate");

    QTest::newRow("letters beyond ASCII") << QStringLiteral("ÄRGER") << true;
    QTest::newRow("ASCII name against a folded sign") << "kelvin" << true;
    QTest::newRow("folded sign against an ASCII name") << QStringLiteral("\u212Aappa") << true;
    QTest::newRow("name stored as bytes") << "MONO" << true;
    QTest::newRow("free name") << QStringLiteral("Ärgernis") << false;
}

void tst_BuildPathLoss::duplicatesIgnoreCaseBeyondAscii()
{
    QFETCH(QString, name);
    QFETCH(bool, duplicate);
    // Listed names as another program may have written them.
    m_store->database().executeScript(QStringLiteral("INSERT INTO PathNames (Paths) VALUES ('Ärger');"
                                                     "INSERT INTO PathNames (Paths) VALUES ('\u212Aelvin');"
                                                     "INSERT INTO PathNames (Paths) VALUES ('kappa');"
                                                     "INSERT INTO PathNames (Paths) VALUES (X'4D6F6E6F');"));
    m_store->AddPath(name);
    QCOMPARE(m_store->Duplicate(), toVbBool(duplicate));
    QCOMPARE(m_store->database().tableExists(name), !duplicate);
}

void tst_BuildPathLoss::copyKeepsEveryRow()
{
    m_store->setCurrentPathName("cable a ");
    m_store->CopyPath("Cable C");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QCOMPARE(rows("Cable C"), rows("Cable A"));
    QCOMPARE(rows("Cable C").at(1), QStringLiteral("1|384|0.5|Null"));
    QCOMPARE(m_store->CurrentPathName(), QStringLiteral("cable a"));
    QCOMPARE(m_store->database().indexes("Cable C").size(), 1);
}

void tst_BuildPathLoss::copyWithoutSourceMakesNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("refused");
    QTest::newRow("listed target, no source") << ""
                                              << "Cable A" << false;
    QTest::newRow("no source") << ""
                               << "Cable C" << true;
    QTest::newRow("unlisted source") << "Nowhere"
                                     << "Cable C" << true;
    QTest::newRow("own table as source") << "Phone Models"
                                         << "Cable C" << true;
}

void tst_BuildPathLoss::copyWithoutSourceMakesNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, refused);
    const QByteArray before = closedFileHash();
    m_store->setCurrentPathName(source);
    m_store->CopyPath(target);
    QCOMPARE(m_store->Duplicate(), toVbBool(!refused));
    QCOMPARE(m_store->DelAddFail(), toVbBool(refused));
    QCOMPARE(m_dialogs.asked().size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(m_dialogs.asked().first().title, QStringLiteral("Create Path Name Error"));
    QCOMPARE(closedFileHash(), before);
}

void tst_BuildPathLoss::failureInTheMiddleChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("failAt"); // counts the command's writing statements
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("add, statement %d", n) << "add" << n;
    for (int n = 1; n <= 4; ++n)
        QTest::addRow("copy, statement %d", n) << "copy" << n;
    for (int n = 1; n <= 2; ++n)
        QTest::addRow("delete, statement %d", n) << "delete" << n;
}

void tst_BuildPathLoss::failureInTheMiddleChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(int, failAt);
    const QByteArray before = closedFileHash();
    m_store->setCurrentPathName("Cable A");

    int writes = 0;
    bool failed = false;
    m_store->database().setStatementHook([&](const QString &sql) {
        if (sql.startsWith("SELECT") || sql.startsWith("PRAGMA"))
            return;
        if (++writes == failAt) {
            failed = true;
            throw DatabaseError(DatabaseError::Injected, "disk I/O error (injected)");
        }
    });
    if (command == "add")
        m_store->AddPath("Cable B");
    else if (command == "copy")
        m_store->CopyPath("Cable B");
    else
        m_store->DeletePath("Cable A");
    m_store->database().setStatementHook({});
    QVERIFY(failed);
    QCOMPARE(m_store->DelAddFail(), VbTrue);
    QCOMPARE(m_dialogs.asked().size(), 1);
    QVERIFY(m_dialogs.asked().first().text.endsWith("disk I/O error (injected)"));
    QCOMPARE(m_dialogs.asked().first().title, command == "delete" ? QStringLiteral("Delete Path Name Error")
                                                                  : QStringLiteral("Create Path Name Error"));
    QVERIFY(!m_store->database().inTransaction());
    QCOMPARE(closedFileHash(), before);
}

void tst_BuildPathLoss::deleteDropsAndCompacts()
{
    m_store->AddPath("Keep");
    // Enough rows that dropping the table leaves pages for compaction to free.
    m_store->database().execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO \"Cable A\" (\"ChanStdID\", \"Channel\", \"DownLink Loss\", \"UpLink Loss\") "
        "SELECT 1, i, 1.5, 2.5 FROM n");
    m_store->CloseDb();
    const qint64 sizeBefore = QFileInfo(m_file).size();
    m_store->Initialize(m_file);

    m_store->DeletePath("CABLE A ");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QVERIFY(m_dialogs.asked().isEmpty());
    QVERIFY(m_store->database().isOpen());
    QVERIFY(!m_store->database().tableExists("Cable A"));
    QCOMPARE(m_store->database().scalar("SELECT group_concat(Paths) FROM PathNames").toString(),
             QStringLiteral("Keep"));
    // The phone models keep their rows; no backup or work file is left.
    QCOMPARE(m_store->database().scalar("SELECT count(*) FROM \"Phone Models\"").toInt(), 3);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"pathloss.mdb"});
    QVERIFY(QFileInfo(m_file).size() < sizeBefore);

    // A name that is not listed: nothing happens, the last outcome stays.
    m_store->DeletePath("x]y");
    m_store->DeletePath("Nowhere");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QVERIFY(m_dialogs.asked().isEmpty());
    m_store->AddPath("Cable A");
    QCOMPARE(m_store->DelAddFail(), VbFalse);

    // A list row naming one of the file's own tables never drops it.
    m_store->database().execute("INSERT INTO PathNames (Paths) VALUES ('Phone Models')");
    m_store->DeletePath("phone models");
    QCOMPARE(m_store->DelAddFail(), VbTrue);
    QCOMPARE(m_dialogs.asked().size(), 1);
    QCOMPARE(m_dialogs.asked().first().title, QStringLiteral("Delete Path Name Error"));
    QVERIFY(m_store->database().tableExists("Phone Models"));
    QCOMPARE(listed("Phone Models"), 1);
}

void tst_BuildPathLoss::deleteWithFailedCompactionCountsAsDone()
{
    m_store->setCompactionFaultHook([](DatabaseCompactor::Step step) {
        if (step == DatabaseCompactor::Step::Replace)
            throw DatabaseError(DatabaseError::Injected, "rename failed (injected)");
    });
    m_store->DeletePath("Cable A");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QCOMPARE(m_dialogs.asked().size(), 1);
    QCOMPARE(m_dialogs.asked().first().title, QStringLiteral("Database Error"));
    QVERIFY(m_store->database().isOpen());
    QVERIFY(!m_store->database().tableExists("Cable A"));
    QCOMPARE(listed("Cable A"), 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"pathloss.mdb"});
}

void tst_BuildPathLoss::deleteAsksNamingTheModelsThatUseThePath()
{
    QCOMPARE(m_store->PhoneModelsUsing(" CABLE A"), (QStringList{"Model B", "Model Z"}));
    m_dialogs.answerMessage(Dialogs::Answer::No);
    QVERIFY(!m_store->ConfirmDelete("Cable A"));
    const ScriptedDialogs::Asked &asked = m_dialogs.asked().first();
    QCOMPARE(asked.title, QStringLiteral("Delete Path"));
    QCOMPARE(asked.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(asked.icon, Dialogs::Icon::Exclamation);
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to delete this path?\n\n"
                                        "RF Path Name: Cable A\nPhone Model(s): Model B, Model Z"));
    // A path nobody uses: the plain question.
    m_store->AddPath("Spare");
    m_dialogs.answerMessage(Dialogs::Answer::Yes);
    QVERIFY(m_store->ConfirmDelete("Spare"));
    QCOMPARE(m_dialogs.asked().last().text, QStringLiteral("Are you sure you want to delete this path?"));
}

QTEST_GUILESS_MAIN(tst_BuildPathLoss)
#include "tst_BuildPathLoss.moc"
