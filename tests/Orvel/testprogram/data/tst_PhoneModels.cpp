/*
 * Tests the phone models grid and the two run-list helpers against the "Phone Models" table.
 * Before each test, init builds a fresh station file listing two paths, one with a trailing blank.
 * setModels rewrites the table directly, and stored reads it back in rowid order, writing a null
 * path as "Null". The grid and the helpers treat two names as the same when they differ only in
 * case or outer blanks, but not when their inner blanks differ. ScriptedDialogs records messages
 * instead of showing them, and statement hooks make deletes fail to check that a failed removal
 * changes nothing.
 */
#include "Orvel/testprogram/data/PhoneModelList.h"
#include "Orvel/testprogram/data/PhoneModelsModel.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

class tst_PhoneModels : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void gridShowsModelsByName();
    void gridStoresOnlyWholeNamesAndListedPaths_data();
    void gridStoresOnlyWholeNamesAndListedPaths();
    void gridRefusesANameAnotherRowHas_data();
    void gridRefusesANameAnotherRowHas();
    void runListKeepsWholeNames_data();
    void runListKeepsWholeNames();
    void duplicatesAreRemovedOnce_data();
    void duplicatesAreRemovedOnce();
    void failedRemovalChangesNothing();

private:
    // Each row is "name|path"; the path "Null" is stored as SQL null. Existing rows are deleted
    // first.
    void setModels(const QStringList &rows);
    // "name|path" per row, by rowid.
    QStringList stored();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Opened in init and closed in cleanup, so setModels and stored work while a test runs.
    Database m_db;
    ScriptedDialogs m_dialogs;
};

void tst_PhoneModels::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = test::makeStationFile(m_dir->filePath("pathloss.mdb"), "pathloss", "PATH LOSS");
    m_db.open(m_file);
    m_db.executeScript("INSERT INTO PathNames VALUES ('Cable');"
                       "INSERT INTO PathNames VALUES ('Shielded Box ');");
    // Messages recorded by an earlier test are cleared so the checks only count this test's.
    m_dialogs.clear();
}

void tst_PhoneModels::cleanup() { m_db.close(); }

void tst_PhoneModels::setModels(const QStringList &rows)
{
    m_db.execute("DELETE FROM \"Phone Models\"");
    for (const QString &row : rows) {
        const QStringList fields = row.split(u'|');
        // Rows are inserted in list order, so their rowids follow the list.
        m_db.execute("INSERT INTO \"Phone Models\" VALUES (?, ?)",
                     {fields.at(0), fields.at(1) == "Null" ? QVariant() : QVariant(fields.at(1))});
    }
}

QStringList tst_PhoneModels::stored()
{
    QStringList rows;
    for (const QVariantList &row : m_db.query("SELECT * FROM \"Phone Models\" ORDER BY rowid").rows)
        rows << row.at(0).toString() + u'|' +
                    (row.at(1).isNull() ? QStringLiteral("Null") : row.at(1).toString());
    return rows;
}

void tst_PhoneModels::gridShowsModelsByName()
{
    // Zeta is inserted first, yet the grid shows Alpha first because it sorts by name.
    setModels({"Zeta|Cable", "Alpha|Shielded Box"});
    PhoneModelsModel model(test::catalogueText);
    model.open(m_file);
    // The listed path 'Shielded Box ' comes back without its trailing blank.
    QCOMPARE(model.LoadPathNames(), (QStringList{"Cable", "Shielded Box"}));
    model.LoadPhoneModels();
    // Two models plus the new line.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Alpha"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Cable"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("RF Path Name"));
    // A new model: its name first, then its path.
    QVERIFY(model.setData(model.index(2, 0), " Orbis Flip 3 "));
    QVERIFY(model.setData(model.index(2, 1), "shielded box"));
    QCOMPARE(stored().last(), QStringLiteral("Orbis Flip 3|Shielded Box"));
    QCOMPARE(model.rowCount(), 4);
}

void tst_PhoneModels::gridStoresOnlyWholeNamesAndListedPaths_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("row"); // afterwards; empty: refused

    QTest::newRow("name with a quote") << 0 << "O'Brien"
                                       << "O'Brien|Cable";
    // Fifty characters is the longest name accepted; the next row with 51 is refused.
    QTest::newRow("name of 50 characters") << 0 << QString(50, u'n') << QString(50, u'n') + "|Cable";
    QTest::newRow("name of 51 characters") << 0 << QString(51, u'n') << "";
    // A name of blanks alone is empty once trimmed, so it is refused.
    QTest::newRow("empty name") << 0 << "  "
                                << "";
    QTest::newRow("name with a line break") << 0 << "A\nB"
                                            << "";
    QTest::newRow("listed path, other case") << 1 << "CABLE"
                                             << "Alpha|Cable";
    QTest::newRow("path not listed") << 1 << "Nowhere"
                                     << "";
    // An emptied path is stored as null, not as an empty string.
    QTest::newRow("path emptied") << 1 << ""
                                  << "Alpha|Null";
}

void tst_PhoneModels::gridStoresOnlyWholeNamesAndListedPaths()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, row);
    setModels({"Alpha|Cable"});
    PhoneModelsModel model(test::catalogueText);
    model.open(m_file);
    model.LoadPathNames();
    model.LoadPhoneModels();
    QCOMPARE(model.setData(model.index(0, column), value), !row.isEmpty());
    // A refused edit leaves the single seeded row exactly as it was.
    QCOMPARE(stored(), QStringList{row.isEmpty() ? QStringLiteral("Alpha|Cable") : row});
}

void tst_PhoneModels::gridRefusesANameAnotherRowHas_data()
{
    QTest::addColumn<int>("row"); // 2: the new line
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    // A name that differs only in case or outer blanks from another row's name is refused.
    QTest::newRow("new row, other case") << 2 << "veltrion v100" << false;
    QTest::newRow("new row, blanks around") << 2 << "  Veltrion V100 " << false;
    QTest::newRow("renamed to the other row's name") << 1 << "VELTRION V100" << false;
    // A row may take its own name in another case, since the only clash would be with itself.
    QTest::newRow("own name in other case") << 0 << "VELTRION V100" << true;
    QTest::newRow("a name of its own") << 2 << "Veltrion V100 Plus" << true;
}

void tst_PhoneModels::gridRefusesANameAnotherRowHas()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    setModels({"Veltrion V100|Cable", "Nova 7|Shielded Box"});
    PhoneModelsModel model(test::catalogueText);
    model.open(m_file);
    model.LoadPathNames();
    model.LoadPhoneModels();
    // Shown by name: "Nova 7" first, then "Veltrion V100", then the new line.
    const int shown = row == 0 ? 1 : row == 1 ? 0 : 2;
    QSignalSpy taken(&model, &PhoneModelsModel::nameTaken);
    const QStringList before = stored();

    QCOMPARE(model.setData(model.index(shown, PhoneModelsModel::PhoneModelColumn), name), accepted);
    if (accepted) {
        QVERIFY(taken.isEmpty());
        QVERIFY(stored() != before);
        return;
    }
    QCOMPARE(taken.size(), 1);
    // The signal carries the refused name trimmed.
    QCOMPARE(taken.first().first().toString(), name.trimmed());
    QCOMPARE(stored(), before);
    // A refused name on the new line adds no row.
    QCOMPARE(model.rowCount(), 3);
}

void tst_PhoneModels::runListKeepsWholeNames_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("enabled");

    // Longer than 20 characters, so cutting it to 20 gives a text that matches no stored name.
    const QString longName = "Veltrion V200 Dual Band Plus";
    // The name is stored with trailing blanks but offered trimmed, and the current name selects
    // it.
    QTest::newRow("long name, whole") << QStringList{"Zeta|Cable", longName + "  |Cable"} << longName
                                      << QStringList{"Zeta", longName} << longName << true;
    // The current text is matched without regard to case or blanks, and the list's own spelling is
    // chosen.
    QTest::newRow("current in other case")
        << QStringList{"Zeta|Cable"} << " zeta" << QStringList{"Zeta"} << "Zeta" << true;
    // A shortened current name matches nothing, so nothing is chosen while the list stays enabled.
    QTest::newRow("current cut to 20")
        << QStringList{longName + "|Cable"} << longName.left(20) << QStringList{longName} << "" << true;
    // With no models the list is disabled and nothing is chosen.
    QTest::newRow("no models") << QStringList{} << "Zeta" << QStringList{} << "" << false;
    // An older file's second row of a name is not offered: it would be measured with the first's path.
    QTest::newRow("one name, two rows")
        << QStringList{"Veltrion V100|Cable", "veltrion v100 |Shielded Box"} << "VELTRION V100"
        << QStringList{"Veltrion V100"} << "Veltrion V100" << true;
}

void tst_PhoneModels::runListKeepsWholeNames()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, current);
    QFETCH(QStringList, names);
    QFETCH(QString, chosen);
    QFETCH(bool, enabled);
    setModels(rows);
    // Takes the database and the current text and returns the names to offer, the one to select
    // and whether the list is enabled.
    const PhoneModelList::Fill fill = PhoneModelList::FillPhoneModels(m_db, current);
    QCOMPARE(fill.names, names);
    QCOMPARE(fill.current, chosen);
    QCOMPARE(fill.enabled, enabled);
}

void tst_PhoneModels::duplicatesAreRemovedOnce_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("removed");

    // The first row of each name by rowid is kept; the result lists one name per deleted row, in
    // the order the rows were stored.
    QTest::newRow("three identical") << QStringList{"A|Cable", "B|Cable", "A|Cable", "A|Cable"}
                                     << QStringList{"A|Cable", "B|Cable"} << QStringList{"A", "A"};
    // The run measures a name with its first row's path, so a later row of
    // that name is one the operator could choose and never get.
    QTest::newRow("same name, other case and path")
        << QStringList{"Veltrion V100|Cable", "Veltrion V100|Shielded Box", "veltrion v100|Cable"}
        << QStringList{"Veltrion V100|Cable"} << QStringList{"Veltrion V100", "veltrion v100"};
    // The kept row is the first by rowid, even though its path is null and the later row has one.
    QTest::newRow("same name but for blanks") << QStringList{"Nova 7|Null", " NOVA 7  |Cable"}
                                              << QStringList{"Nova 7|Null"} << QStringList{" NOVA 7  "};
    // Names that differ only in inner blanks count as different.
    QTest::newRow("names differing inside are kept")
        << QStringList{"Nova 7|Cable", "Nova  7|Cable"} << QStringList{"Nova 7|Cable", "Nova  7|Cable"}
        << QStringList{};
    // The case comparison also covers letters beyond ASCII.
    QTest::newRow("letters beyond ASCII, other case")
        << QStringList{QString::fromUtf8("Ärger|Cable"), QString::fromUtf8("ärger|Cable")}
        << QStringList{QString::fromUtf8("Ärger|Cable")} << QStringList{QString::fromUtf8("ärger")};
    QTest::newRow("empty table") << QStringList{} << QStringList{} << QStringList{};
}

void tst_PhoneModels::duplicatesAreRemovedOnce()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, removed);
    setModels(rows);
    // Returns the names of the deleted rows in their stored spelling.
    QCOMPARE(PhoneModelList::RemoveDuplicatePhoneModels(m_db, m_dialogs, test::catalogueText), removed);
    QCOMPARE(stored(), kept);
    // The work is expected to run inside a transaction that is closed again on success.
    QVERIFY(!m_db.inTransaction());
    if (removed.isEmpty()) {
        // No message is shown when nothing was removed.
        QVERIFY(m_dialogs.asked().isEmpty());
        return;
    }
    // Exactly one Critical message with an empty title, holding one line per deleted row.
    QCOMPARE(m_dialogs.asked().size(), 1);
    const ScriptedDialogs::Asked &message = m_dialogs.asked().first();
    QCOMPARE(message.icon, Dialogs::Icon::Critical);
    QCOMPARE(message.title, QString());
    QCOMPARE(message.text.split(u'\n').size(), removed.size());
    QCOMPARE(message.text.split(u'\n').first(), "Deleting duplicate Phone Model '" + removed.first() + "'");
}

void tst_PhoneModels::failedRemovalChangesNothing()
{
    setModels({"A|Cable", "A|Cable"});
    // Every DELETE throws, so the first removal fails.
    m_db.setStatementHook([](const QString &sql) {
        if (sql.startsWith("DELETE"))
            throw DatabaseError(DatabaseError::Injected, "locked (injected)");
    });
    // The database error reaches the caller rather than being caught inside the helper.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, PhoneModelList::RemoveDuplicatePhoneModels(m_db, m_dialogs, test::catalogueText));
    m_db.setStatementHook({});
    // No transaction is left open after the failure.
    QVERIFY(!m_db.inTransaction());
    // No message is shown for a removal that did not happen.
    QVERIFY(m_dialogs.asked().isEmpty());
    // Both duplicates remain, so a failed removal leaves the table as it was.
    QCOMPARE(stored(), (QStringList{"A|Cable", "A|Cable"}));
}

QTEST_GUILESS_MAIN(tst_PhoneModels)
#include "tst_PhoneModels.moc"
