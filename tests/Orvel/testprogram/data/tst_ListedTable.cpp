#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/DatabaseError.h"
#include "Orvel/testprogram/data/ListedTable.h"
#include "TestFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

// A name list of the kinds the station keeps (plans, paths): one row per
// table, spelled as the operator typed it, perhaps with blanks around.
class tst_ListedTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void listedName_data();
    void listedName();
    void dropTakesTheFilesOwnTableOnly();
    void dropOfAMissingTableChangesNothing();

private:
    QString m_file;
    Database m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ListedTable::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = test::makeDatabase(m_dir->filePath(QStringLiteral("list.mdb")),
                                "CREATE TABLE Names (Name TEXT);"
                                "INSERT INTO Names VALUES ('Plan A');"
                                "INSERT INTO Names VALUES ('  Spaced  ');"
                                "INSERT INTO Names VALUES (NULL);"
                                "INSERT INTO Names VALUES ('Twin');"
                                "INSERT INTO Names VALUES ('TWIN ');"
                                "INSERT INTO Names VALUES (42);"
                                "INSERT INTO Names VALUES (char(9) || 'Tabbed');"
                                "INSERT INTO Names VALUES ('Kelvin ' || char(8490));"
                                "INSERT INTO Names VALUES ('Über');");
    m_db.open(m_file);
}

void tst_ListedTable::listedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as stored") << "Plan A"
                               << "Plan A";
    QTest::newRow("other case, blanks around") << "  plan a "
                                               << "Plan A";
    QTest::newRow("stored with blanks") << "spaced"
                                        << "Spaced";
    QTest::newRow("first of two spellings") << "twin"
                                            << "Twin";
    QTest::newRow("a number stored") << "42"
                                     << "42";
    QTest::newRow("stored with a tab") << "TABBED"
                                       << "Tabbed";
    QTest::newRow("Kelvin sign folds to k") << "kelvin k" << QString("Kelvin ") + QChar(0x212A);
    QTest::newRow("beyond ASCII") << "über"
                                  << "Über";
    QTest::newRow("not listed") << "Plan" << QString();
    QTest::newRow("empty") << "" << QString();
}

void tst_ListedTable::listedName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ListedTable::listedName(m_db, "Names", "Name", name), expected);
    QCOMPARE(ListedTable::isListed(m_db, "Names", "Name", name), !expected.isEmpty());
}

void tst_ListedTable::dropTakesTheFilesOwnTableOnly()
{
    m_db.execute("CREATE TABLE Spaced (x INTEGER)");
    // Another file attached with a table and a list of the same names keeps them.
    const QString other =
        test::makeDatabase(m_dir->filePath(QStringLiteral("other.mdb")),
                           "CREATE TABLE Names (Name TEXT); INSERT INTO Names VALUES ('Spaced');"
                           "CREATE TABLE Spaced (x INTEGER);");
    m_db.attach(other, "other", Database::Mode::ReadOnly);
    QVERIFY(ListedTable::drop(m_db, "Names", "Name", "SPACED", {}));
    QVERIFY(!m_db.tableExists("Spaced"));
    QCOMPARE(ListedTable::listedName(m_db, "Names", "Name", "Spaced"), QString());
    QCOMPARE(m_db.scalar("SELECT count(*) FROM main.Names").toInt(), 8);
    QCOMPARE(m_db.scalar("SELECT count(*) FROM other.Names").toInt(), 1);
    QCOMPARE(m_db.scalar("SELECT count(*) FROM other.Spaced").toInt(), 0);

    QVERIFY(!ListedTable::drop(m_db, "Names", "Name", "Spaced", {}));
}

void tst_ListedTable::dropOfAMissingTableChangesNothing()
{
    // Another file attached, writable, holds a table of the listed name: it is
    // not the file's own table and stays.
    const QString other = test::makeDatabase(m_dir->filePath(QStringLiteral("other.mdb")),
                                             "CREATE TABLE \"Plan A\" (x INTEGER);");
    m_db.close();
    const QByteArray before = test::fileHash(m_file);
    const QByteArray otherBefore = test::fileHash(other);
    m_db.open(m_file);
    m_db.attach(other, "other", Database::Mode::ReadWrite);
    // Listed without its table, and listed under one of the file's own names.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ListedTable::drop(m_db, "Names", "Name", "Plan A", {}));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ListedTable::drop(m_db, "Names", "Name", "Twin", {"TWIN"}));
    m_db.close();
    QCOMPARE(test::fileHash(m_file), before);
    QCOMPARE(test::fileHash(other), otherBefore);
}

QTEST_GUILESS_MAIN(tst_ListedTable)
#include "tst_ListedTable.moc"
