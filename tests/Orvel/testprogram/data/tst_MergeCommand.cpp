/*
 * Drives MergeCommand against two scratch databases that both hold a test plan named Dup,
 * differing only in one row's value: 384 in the program's own file and 385 in the source. init
 * opens the program's connection on the target and records it in the shared publics. It also wires
 * a MergeAppDB to scripted dialogs and a scripted duplicate-plan chooser, so each row only queues
 * answers. merge checks the result, the messages shown, whether the current plan was cleared, that
 * the connection ends open and which Dup row survived; chooseSource checks the file dialog the
 * source button opens.
 */
#include "MergeFixtures.h"
#include "Orvel/testprogram/data/MergeCommand.h"

#include "common/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

class tst_MergeCommand : public QObject {
    Q_OBJECT

private slots:
    void init();
    void merge_data();
    void merge();
    void chooseSource_data();
    void chooseSource();

private:
    // Held by pointer so each init replaces the directory; the old one and its files go when its
    // QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;
    QString m_source;
    DefPublics m_publics;
    ScriptedDialogs m_dialogs;
    test::ScriptedChooser m_chooser;
    std::unique_ptr<MergeAppDB> m_merge;
};

void tst_MergeCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_target = test::makeAppFile(m_dir->filePath("TestData/Orvel.mdb"));
    m_source = test::makeAppFile(m_dir->filePath("Source.mdb"));
    // The same plan name on both sides makes the merge meet a duplicate, which it settles through
    // the chooser handed over below.
    test::addPlan(m_target, "Dup", {"0,1,2,1,384,0,0"});
    test::addPlan(m_source, "Dup", {"0,1,2,1,385,0,0"});
    m_publics.AppDataPath = m_target;
    m_publics.AppDb.open(m_target);
    m_publics.AppDbOpen = VbTrue;
    m_publics.Catalogue = test::catalogueText;
    m_publics.CurrentTestPlan = "Dup";
    m_dialogs.clear();
    m_chooser = {};
    m_merge = std::make_unique<MergeAppDB>(m_dialogs, test::catalogueText);
    m_merge->DupTestPlanForm(&m_chooser);
}

void tst_MergeCommand::merge_data()
{
    QTest::addColumn<QString>("source"); // "@" stands for the source file
    QTest::addColumn<QString>("answer");
    QTest::addColumn<MergeCommand::Result>("result");
    QTest::addColumn<QString>("message");
    using R = MergeCommand::Result;
    QTest::newRow("merged") << "@"
                            << "Source" << R::Merged << "MERGE SUCCESSFUL!";
    QTest::newRow("cancelled") << "@"
                               << "Cancel" << R::Cancelled << "";
    // An empty path is refused before anything starts, with a Critical message.
    QTest::newRow("empty path") << ""
                                << "" << R::NotStarted << "Invalid Source database path.";
    // Blanks are not refused by the command, so the merge itself runs, fails and reports the
    // error.
    QTest::newRow("blanks reach the merge")
        << "   "
        << "" << R::Failed << "The following error occurred: No database file was named.";
}

void tst_MergeCommand::merge()
{
    QFETCH(QString, source);
    QFETCH(QString, answer);
    QFETCH(MergeCommand::Result, result);
    QFETCH(QString, message);
    // Rows that stop before the duplicate question leave their queued answer unused.
    m_chooser.answers.enqueue(answer);
    MergeCommand command(m_publics, m_dialogs, *m_merge);

    QCOMPARE(command.cmdMergeDB_Click(source == "@" ? m_source : source), result);

    QCOMPARE(m_dialogs.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (result == MergeCommand::Result::NotStarted)
        QCOMPARE(m_dialogs.asked().first().icon, Dialogs::Icon::Critical);
    // Only a merge that ran to its end makes the window refill its plan lists.
    QCOMPARE(m_publics.CurrentTestPlan,
             result == MergeCommand::Result::Merged ? QString(25, ' ') : QString("Dup"));
    // The program's connection is open again whatever happened.
    QVERIFY(m_publics.AppDb.isOpen());
    QCOMPARE(m_publics.AppDbOpen, VbTrue);
    // The Dup row reads 385 only when the source's plan replaced the target's.
    QCOMPARE(m_publics.AppDb.scalar("SELECT \"Parm Value\" FROM \"Dup\"").toString(),
             result == MergeCommand::Result::Merged ? QString("385") : QString("384"));
}

void tst_MergeCommand::chooseSource_data()
{
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<QString>("expected");
    // A chosen file replaces the shown path; cancelling returns the path passed in unchanged.
    QTest::newRow("file chosen") << std::optional<QString>("/data/other.mdb") << "/data/other.mdb";
    QTest::newRow("cancelled") << std::optional<QString>() << "old.mdb";
}

void tst_MergeCommand::chooseSource()
{
    QFETCH(std::optional<QString>, chosen);
    QFETCH(QString, expected);
    m_dialogs.answerFile(chosen);
    MergeCommand command(m_publics, m_dialogs, *m_merge);

    QCOMPARE(command.cmdSource_Click("old.mdb"), expected);

    // Exactly one Open dialog is asked for, with this title and a filter written as label|pattern
    // pairs.
    QCOMPARE(m_dialogs.asked().size(), 1);
    QCOMPARE(m_dialogs.asked().first().kind, ScriptedDialogs::Kind::Open);
    QCOMPARE(m_dialogs.asked().first().title, QString("Merge Test Plan Database Source File"));
    QCOMPARE(m_dialogs.asked().first().defaultText, QString("Database files (*.mdb)|*.mdb|(*.*)|*.*"));
}

QTEST_GUILESS_MAIN(tst_MergeCommand)
#include "tst_MergeCommand.moc"
