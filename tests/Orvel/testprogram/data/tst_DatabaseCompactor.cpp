#include "Orvel/testprogram/data/DatabaseCompactor.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

Q_DECLARE_METATYPE(DatabaseCompactor::Step)

class tst_DatabaseCompactor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fileNames_data();
    void fileNames();
    void compactsInPlace();
    void failureAtAnyStepLeavesTheFileAsItWas_data();
    void failureAtAnyStepLeavesTheFileAsItWas();
    void damagedCopyDoesNotReplaceTheFile();
    void fileOpenElsewhereIsNotCompacted();
    void compactingThroughALinkKeepsTheLink();
    void compactedFileKeepsItsPermissions();
    void otherCatalogueTexts();

private:
    QString makeBloatedFile();
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_DatabaseCompactor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = makeBloatedFile();
}

// A file with much free space: a large table made and dropped again.
QString tst_DatabaseCompactor::makeBloatedFile()
{
    const QString file = test::makeStationFile(m_dir->filePath("results.mdb"), "results", "TEST RESULTS");
    Database db;
    db.open(file);
    db.execute("CREATE TABLE bulk (x TEXT)");
    {
        Database::Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.execute("INSERT INTO bulk VALUES (?)", {QString(200, QChar(u'a' + i % 26))});
        t.commit();
    }
    db.execute("INSERT INTO Configuration VALUES (5, 1, 1000)");
    db.execute("DROP TABLE bulk");
    return file;
}

void tst_DatabaseCompactor::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("work");
    QTest::newRow("results") << "/d/results.mdb"
                             << "/d/results.bak"
                             << "/d/results.new";
    QTest::newRow("dots in the name") << "/d/my.plans.mdb"
                                      << "/d/my.plans.bak"
                                      << "/d/my.plans.new";
    QTest::newRow("no extension") << "/d/results"
                                  << "/d/results.bak"
                                  << "/d/results.new";
    QTest::newRow("a database named .bak") << "/d/x.bak"
                                           << "/d/x.bak.bak"
                                           << "/d/x.new";
    QTest::newRow("a database named .new") << "/d/x.NEW"
                                           << "/d/x.bak"
                                           << "/d/x.NEW.new";
}

void tst_DatabaseCompactor::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, backup);
    QFETCH(QString, work);
    QCOMPARE(DatabaseCompactor::backupPath(path), backup);
    QCOMPARE(DatabaseCompactor::workPath(path), work);
}

void tst_DatabaseCompactor::compactsInPlace()
{
    // Stale files of an earlier failure are replaced and cleared away.
    for (const QString &stale : {m_dir->filePath("results.bak"), m_dir->filePath("results.new")}) {
        QFile f(stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    const qint64 before = QFileInfo(m_file).size();
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(compactor.CompactDb(db, m_file));

    QVERIFY(dialogs.asked().isEmpty());
    QCOMPARE(dialogs.busyDepth(), 0);
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    QVERIFY(QFileInfo(m_file).size() < before / 4);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("results.bak")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("results.new")));
    QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
    db.execute("UPDATE Configuration SET LastRecord = 6"); // writable again
    db.close();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"results.mdb"});

    // The engine's own command-line tool agrees, where it is installed.
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (!sqlite3.isEmpty()) {
        QProcess p;
        p.start(sqlite3, {m_file, "PRAGMA integrity_check"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("ok"));
    }
}

void tst_DatabaseCompactor::failureAtAnyStepLeavesTheFileAsItWas_data()
{
    QTest::addColumn<DatabaseCompactor::Step>("step");
    QTest::newRow("backup") << DatabaseCompactor::Step::Backup;
    QTest::newRow("compact") << DatabaseCompactor::Step::Compact;
    QTest::newRow("verify") << DatabaseCompactor::Step::Verify;
    QTest::newRow("sync") << DatabaseCompactor::Step::Sync;
    QTest::newRow("close") << DatabaseCompactor::Step::Close;
    QTest::newRow("replace") << DatabaseCompactor::Step::Replace;
    QTest::newRow("reopen") << DatabaseCompactor::Step::Reopen;
    QTest::newRow("remove backup") << DatabaseCompactor::Step::RemoveBackup;
}

void tst_DatabaseCompactor::failureAtAnyStepLeavesTheFileAsItWas()
{
    QFETCH(DatabaseCompactor::Step, step);
    const QByteArray before = test::fileHash(m_file);
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    const int synchronous = db.scalar("PRAGMA synchronous").toInt();
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    compactor.setFaultHook([&](DatabaseCompactor::Step at) {
        if (at == step)
            throw DatabaseError(DatabaseError::Injected, "disk full (injected)");
    });
    QVERIFY(!compactor.CompactDb(db, m_file));
    // The connection kept open syncs its writes as before.
    QCOMPARE(db.scalar("PRAGMA synchronous").toInt(), synchronous);

    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().first().text,
             QStringLiteral("The following error occurred: disk full (injected)"));
    QCOMPARE(dialogs.asked().first().title, QStringLiteral("Database Error"));
    QCOMPARE(dialogs.asked().first().icon, Dialogs::Icon::Exclamation);
    QCOMPARE(dialogs.busyDepth(), 0);
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"results.mdb"});
    db.close();
    QCOMPARE(test::fileHash(m_file), before);
}

void tst_DatabaseCompactor::damagedCopyDoesNotReplaceTheFile()
{
    const QByteArray before = test::fileHash(m_file);
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    // The copy is damaged once written, as a failing disk would leave it:
    // the header of one of its table pages is overwritten.
    compactor.setFaultHook([&](DatabaseCompactor::Step at) {
        if (at != DatabaseCompactor::Step::Verify)
            return;
        const QString work = DatabaseCompactor::workPath(m_file);
        qint64 root = 0;
        qint64 pageSize = 0;
        {
            Database copy;
            copy.open(work, Database::Mode::ReadOnly);
            root =
                copy.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Configuration'").toLongLong();
            pageSize = copy.scalar("PRAGMA page_size").toLongLong();
        }
        QFile file(work);
        QVERIFY(root > 1 && file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((root - 1) * pageSize));
        file.write(QByteArray(8, '\xff'));
    });
    QVERIFY(!compactor.CompactDb(db, m_file));

    QCOMPARE(dialogs.asked().size(), 1);
    QVERIFY2(dialogs.asked().first().text.contains("is damaged"), qPrintable(dialogs.asked().first().text));
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"results.mdb"});
    db.close();
    QCOMPARE(test::fileHash(m_file), before);
}

void tst_DatabaseCompactor::fileOpenElsewhereIsNotCompacted()
{
    const QByteArray before = test::fileHash(m_file);
    ScriptedDialogs dialogs;
    Database db;
    Database grid; // another connection of the program to the same file
    db.open(m_file);
    grid.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(!compactor.CompactDb(db, m_file));
    QCOMPARE(dialogs.asked().size(), 1);
    QVERIFY(dialogs.asked().first().text.contains(m_file));
    QVERIFY(db.isOpen());
    QVERIFY(grid.isOpen());
    QCOMPARE(grid.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    db.close();
    grid.close();
    QCOMPARE(test::fileHash(m_file), before);
}

void tst_DatabaseCompactor::compactingThroughALinkKeepsTheLink()
{
    // The station's database reached through a link: the compacted file must
    // take the linked file's place, not the link's.
    const QString link = m_dir->filePath("linked.mdb");
    QVERIFY(QFile::link(m_file, link));
    const qint64 before = QFileInfo(m_file).size();
    ScriptedDialogs dialogs;
    Database db;
    db.open(link);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(compactor.CompactDb(db, link));
    QVERIFY(dialogs.asked().isEmpty());
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(m_file).size() < before / 4);
    QVERIFY(db.isOpen());
    db.execute("UPDATE Configuration SET LastRecord = 6");
    db.close();
    Database direct;
    direct.open(m_file);
    QCOMPARE(direct.scalar("SELECT LastRecord FROM Configuration").toInt(), 6);
    direct.close();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System),
             (QStringList{"linked.mdb", "results.mdb"}));
}

void tst_DatabaseCompactor::compactedFileKeepsItsPermissions()
{
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(m_file, own));
    const QFile::Permissions private_ = QFile::permissions(m_file);
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(compactor.CompactDb(db, m_file));
    QCOMPARE(QFile::permissions(m_file), private_);
}

void tst_DatabaseCompactor::otherCatalogueTexts()
{
    // The merge's own texts, and a database closed by its caller beforehand.
    ScriptedDialogs dialogs;
    Database db;
    DatabaseCompactor compactor(dialogs, test::catalogueText, 13492, 13493);
    compactor.setFaultHook([](DatabaseCompactor::Step at) {
        if (at == DatabaseCompactor::Step::Compact)
            throw DatabaseError(DatabaseError::Injected, "locked");
    });
    QVERIFY(!compactor.CompactDb(db, m_file));
    QCOMPARE(dialogs.asked().first().title, QStringLiteral("Compact Database Error"));
    QCOMPARE(dialogs.asked().first().text, QStringLiteral("The following error occurred: locked"));
    QVERIFY(db.isOpen());
}

QTEST_GUILESS_MAIN(tst_DatabaseCompactor)
#include "tst_DatabaseCompactor.moc"
