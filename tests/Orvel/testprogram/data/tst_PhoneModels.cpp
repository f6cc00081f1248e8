#include "Orvel/testprogram/data/PhoneModelList.h"
#include "Orvel/testprogram/data/PhoneModelsModel.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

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
    void runListKeepsWholeNames_data();
    void runListKeepsWholeNames();
    void duplicatesAreRemovedOnce_data();
    void duplicatesAreRemovedOnce();
    void failedRemovalChangesNothing();

private:
    void setModels(const QStringList &rows);
    // "name|path" per row, by rowid.
    QStringList stored();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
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
    m_dialogs.clear();
}

void tst_PhoneModels::cleanup() { m_db.close(); }

void tst_PhoneModels::setModels(const QStringList &rows)
{
    m_db.execute("DELETE FROM \"Phone Models\"");
    for (const QString &row : rows) {
        const QStringList fields = row.split(u'|');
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
    setModels({"Zeta|Cable", "Alpha|Shielded Box"});
    PhoneModelsModel model(test::catalogueText);
    model.open(m_file);
    QCOMPARE(model.LoadPathNames(), (QStringList{"Cable", "Shielded Box"}));
    model.LoadPhoneModels();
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
    QTest::newRow("name of 50 characters") << 0 << QString(50, u'n') << QString(50, u'n') + "|Cable";
    QTest::newRow("name of 51 characters") << 0 << QString(51, u'n') << "";
    QTest::newRow("empty name") << 0 << "  "
                                << "";
    QTest::newRow("name with a line break") << 0 << "A\nB"
                                            << "";
    QTest::newRow("listed path, other case") << 1 << "CABLE"
                                             << "Alpha|Cable";
    QTest::newRow("path not listed") << 1 << "Nowhere"
                                     << "";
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
    QCOMPARE(stored(), QStringList{row.isEmpty() ? QStringLiteral("Alpha|Cable") : row});
}

void tst_PhoneModels::runListKeepsWholeNames_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("enabled");

    const QString longName = "Veltrion V200 Dual Band Plus";
    QTest::newRow("long name, whole") << QStringList{"Zeta|Cable", longName + "  |Cable"} << longName
                                      << QStringList{"Zeta", longName} << longName << true;
    QTest::newRow("current in other case")
        << QStringList{"Zeta|Cable"} << " zeta" << QStringList{"Zeta"} << "Zeta" << true;
    QTest::newRow("current cut to 20")
        << QStringList{longName + "|Cable"} << longName.left(20) << QStringList{longName} << "" << true;
    QTest::newRow("no models") << QStringList{} << "Zeta" << QStringList{} << "" << false;
}

void tst_PhoneModels::runListKeepsWholeNames()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, current);
    QFETCH(QStringList, names);
    QFETCH(QString, chosen);
    QFETCH(bool, enabled);
    setModels(rows);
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

    QTest::newRow("three identical") << QStringList{"A|Cable", "B|Cable", "A|Cable", "A|Cable"}
                                     << QStringList{"A|Cable", "B|Cable"} << QStringList{"A", "A"};
    QTest::newRow("differing only in the path") << QStringList{"A|Cable", "A|Shielded Box"}
                                                << QStringList{"A|Cable", "A|Shielded Box"} << QStringList{};
    QTest::newRow("differing only in case")
        << QStringList{"A|Cable", "a|Cable"} << QStringList{"A|Cable", "a|Cable"} << QStringList{};
    QTest::newRow("both without a path")
        << QStringList{"A|Null", "A|Null", "A|Cable"} << QStringList{"A|Null", "A|Cable"} << QStringList{"A"};
    QTest::newRow("empty table") << QStringList{} << QStringList{} << QStringList{};
}

void tst_PhoneModels::duplicatesAreRemovedOnce()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, removed);
    setModels(rows);
    QCOMPARE(PhoneModelList::RemoveDuplicatePhoneModels(m_db, m_dialogs, test::catalogueText), removed);
    QCOMPARE(stored(), kept);
    QVERIFY(!m_db.inTransaction());
    if (removed.isEmpty()) {
        QVERIFY(m_dialogs.asked().isEmpty());
        return;
    }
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
    m_db.setStatementHook([](const QString &sql) {
        if (sql.startsWith("DELETE"))
            throw DatabaseError(DatabaseError::Injected, "locked (injected)");
    });
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, PhoneModelList::RemoveDuplicatePhoneModels(m_db, m_dialogs, test::catalogueText));
    m_db.setStatementHook({});
    QVERIFY(!m_db.inTransaction());
    QVERIFY(m_dialogs.asked().isEmpty());
    QCOMPARE(stored(), (QStringList{"A|Cable", "A|Cable"}));
}

QTEST_GUILESS_MAIN(tst_PhoneModels)
#include "tst_PhoneModels.moc"
