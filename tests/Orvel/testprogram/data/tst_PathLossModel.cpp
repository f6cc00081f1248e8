/*
 * Tests the grid model for one path table of the path loss database. Before each test, init builds
 * a temporary station file and seeds it with standards, one listed path and one unlisted table. It
 * then opens the model, loads the standards and shows " cable ". The grid lists the stored rows
 * sorted by standard and then channel, followed by one empty new line, and m_lastChanStdID reports
 * the standard the model last used. setData checks each column before it writes to the database. A
 * refused value or a failed write leaves both the file and the grid unchanged, and a failed write
 * also raises writeFailed.
 */
#include "Orvel/testprogram/data/PathLossModel.h"
#include "TestFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

// The standard names carry extra blanks that the grid must trim, the rows are inserted out of sort
// order, and "Unlisted" has a table but no PathNames entry.
const char *content = R"(
INSERT INTO ChanStandards VALUES (1, 'MS AMPS');
INSERT INTO ChanStandards VALUES (2, ' US PCS ');
INSERT INTO PathNames VALUES ('Cable');
CREATE TABLE "Cable" ("ChanStdID" LONG, "Channel" INTEGER, "DownLink Loss" DOUBLE, "UpLink Loss" DOUBLE);
INSERT INTO "Cable" VALUES (2, 600, 1.4, 1.5);
INSERT INTO "Cable" VALUES (1, 799, 0.7, 0.8);
INSERT INTO "Cable" VALUES (1, 384, 0.6, 0.7);
CREATE TABLE "Unlisted" ("ChanStdID" LONG, "Channel" INTEGER, "DownLink Loss" DOUBLE, "UpLink Loss" DOUBLE);
)";

} // namespace

class tst_PathLossModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsThePathInOrder();
    void newRowsTakeTheDefaults();
    void setDataIsTheGate_data();
    void setDataIsTheGate();
    void failedWriteKeepsTheRow();

private:
    // The stored rows, "standard|channel|down|up", by rowid.
    QStringList stored();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Starts at 7, which no shown row uses, so a test can see when the model sets it to 1.
    qint16 m_lastChanStdID = 7;
    std::unique_ptr<PathLossModel> m_model;
};

void tst_PathLossModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = test::makeStationFile(m_dir->filePath("pathloss.mdb"), "pathloss", "PATH LOSS");
    {
        Database db;
        db.open(m_file);
        db.executeScript(content);
    }
    // init runs before every test, so the value must be reset each time.
    m_lastChanStdID = 7;
    m_model = std::make_unique<PathLossModel>(test::catalogueText, m_lastChanStdID);
    m_model->open(m_file);
    m_model->LoadChanStandards();
    // The name differs from 'Cable' in case and blanks, yet table() reports the stored spelling.
    m_model->ShowPathLoss(" cable ");
}

void tst_PathLossModel::cleanup() { m_model.reset(); }

QStringList tst_PathLossModel::stored()
{
    // rowid order is the insertion order, so index 2 is the 384 row and last() is the newest row.
    return test::rowTexts(m_model->database(), "SELECT * FROM \"Cable\" ORDER BY rowid");
}

void tst_PathLossModel::showsThePathInOrder()
{
    // Showing a path sets the last standard to 1, replacing the 7 from init.
    QCOMPARE(m_lastChanStdID, qint16(1));
    QCOMPARE(m_model->table(), QStringLiteral("Cable"));
    QCOMPARE(m_model->rowCount(), 4); // three rows and the new line
    QVERIFY(m_model->isNewRow(3));
    QCOMPARE(m_model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Up Link Loss(dB)"));
    auto text = [&](int row, int column) { return m_model->index(row, column).data().toString(); };
    QCOMPARE(text(0, 0), QStringLiteral("MS AMPS"));
    // Channel 384 shows before 799 although it was inserted later, because rows are sorted within
    // each standard.
    QCOMPARE(text(0, 1), QStringLiteral("384"));
    QCOMPARE(text(1, 1), QStringLiteral("799"));
    QCOMPARE(text(2, 0), QStringLiteral("US PCS"));
    QCOMPARE(text(2, 2), QStringLiteral("1.4"));
    // The display text is the trimmed standard name, while EditRole gives its id.
    QCOMPARE(m_model->index(2, 0).data(Qt::EditRole).toInt(), 2);
    QCOMPARE(text(3, 0), QString());

    // An empty name changes nothing; a path that is not listed shows nothing.
    m_model->ShowPathLoss("  ");
    QCOMPARE(m_model->rowCount(), 4);
    m_model->ShowPathLoss("Unlisted");
    QCOMPARE(m_model->rowCount(), 0);
    // A grid with no rows has no index to edit, so the edit is refused.
    QVERIFY(!m_model->setData(m_model->index(0, 1), "5"));
}

void tst_PathLossModel::newRowsTakeTheDefaults()
{
    // Right after a path is shown: standard 1 and "1" in the empty cells.
    QVERIFY(m_model->setData(m_model->index(3, 1), "1013"));
    // Only the channel was typed; the standard defaults to 1 and each empty loss to 1.
    QCOMPARE(stored().last(), QStringLiteral("1|1013|1|1"));
    // Once the new line is stored, a fresh empty line is added below it.
    QCOMPARE(m_model->rowCount(), 5);
    QVERIFY(m_model->isNewRow(4));
    // Editing a row of standard 2 makes 2 the default of the next new row.
    QVERIFY(m_model->setData(m_model->index(2, 3), "1.75"));
    QCOMPARE(m_lastChanStdID, qint16(2));
    // Row 4 is now the new line, so it takes standard 2 together with the default up loss of 1.
    QVERIFY(m_model->setData(m_model->index(4, 2), "0.5"));
    QCOMPARE(stored().last(), QStringLiteral("2|1|0.5|1"));
    // A new row whose standard is chosen first.
    QVERIFY(m_model->setData(m_model->index(5, 0), 1));
    QCOMPARE(stored().last(), QStringLiteral("1|1|1|1"));
    QCOMPARE(m_lastChanStdID, qint16(1));
    QCOMPARE(stored().size(), 6);
    // The first row by rowid is the channel 600 row, with the up loss edited earlier.
    QCOMPARE(stored().at(0), QStringLiteral("2|600|1.4|1.75"));
}

void tst_PathLossModel::setDataIsTheGate_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("row"); // the stored row afterwards; empty: refused

    // Row 0 is standard 1, channel 384, losses 0.6 and 0.7.
    QTest::newRow("loss: minus alone") << 2 << QVariant("-") << "";
    QTest::newRow("loss: word") << 2 << QVariant("abc") << "";
    QTest::newRow("loss: two points") << 3 << QVariant("1.2.3") << "";
    QTest::newRow("loss: comma") << 3 << QVariant("1,5") << "";
    QTest::newRow("loss: blanks around") << 2 << QVariant(" 2.5 ") << "1|384|2.5|0.7";
    QTest::newRow("loss: negative") << 3 << QVariant("-3") << "1|384|0.6|-3";
    QTest::newRow("loss: a number") << 3 << QVariant(1.25) << "1|384|0.6|1.25";
    // An emptied loss is stored as 1, the same default a new row gets.
    QTest::newRow("loss: emptied") << 2 << QVariant("") << "1|384|1|0.7";
    QTest::newRow("channel: negative") << 1 << QVariant("-5") << "";
    // 40000 is above 32767, the largest signed 16-bit value, while 12 is accepted.
    QTest::newRow("channel: beyond 16 bits") << 1 << QVariant("40000") << "";
    QTest::newRow("channel: fraction") << 1 << QVariant("1.5") << "";
    QTest::newRow("channel: digits") << 1 << QVariant("12") << "1|12|0.6|0.7";
    // An invalid QVariant counts as empty, so the channel falls back to 1.
    QTest::newRow("channel: emptied") << 1 << QVariant() << "1|1|0.6|0.7";
    // Standard 9 is not in ChanStandards, so it is refused.
    QTest::newRow("standard: not listed") << 0 << QVariant(9) << "";
    QTest::newRow("standard: listed") << 0 << QVariant("2") << "2|384|0.6|0.7";
    QTest::newRow("standard: emptied") << 0 << QVariant("") << "1|384|0.6|0.7";
}

void tst_PathLossModel::setDataIsTheGate()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QString, row);
    const QStringList before = stored();
    // The shown value is kept so the test can check that a refused edit leaves the display
    // unchanged.
    const QVariant shown = m_model->index(0, column).data(Qt::EditRole);
    const bool accepted = m_model->setData(m_model->index(0, column), value);
    QCOMPARE(accepted, !row.isEmpty());
    if (accepted) {
        QCOMPARE(stored().at(2), row);
    } else {
        QCOMPARE(stored(), before);
        QCOMPARE(m_model->index(0, column).data(Qt::EditRole), shown);
    }
    // The new line takes no refused value either.
    if (!accepted) {
        // A value refused on a stored row must also be refused on the new line and must add no
        // row.
        QVERIFY(!m_model->setData(m_model->index(3, column), value));
        QCOMPARE(stored(), before);
    }
}

void tst_PathLossModel::failedWriteKeepsTheRow()
{
    // Each failed write is expected to emit one signal that carries the database message.
    QSignalSpy failures(m_model.get(), &RowidTableModel::writeFailed);
    const QStringList before = stored();
    // Only non-SELECT statements throw, so the model can still read while every write fails.
    m_model->database().setStatementHook([](const QString &sql) {
        if (!sql.startsWith("SELECT"))
            throw DatabaseError(DatabaseError::Injected, "disk full (injected)");
    });
    // The first call edits an existing row and the second inserts from the new line; both must
    // report failure.
    QVERIFY(!m_model->setData(m_model->index(0, 2), "3"));
    QVERIFY(!m_model->setData(m_model->index(3, 2), "3"));
    // The hook is removed so the checks below run against a working database.
    m_model->database().setStatementHook({});
    QCOMPARE(failures.size(), 2);
    QCOMPARE(failures.first().first().toString(), QStringLiteral("disk full (injected)"));
    // The grid shows the old loss again rather than the value that failed to save.
    QCOMPARE(m_model->index(0, 2).data().toString(), QStringLiteral("0.6"));
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(stored(), before);
}

QTEST_GUILESS_MAIN(tst_PathLossModel)
#include "tst_PathLossModel.moc"
