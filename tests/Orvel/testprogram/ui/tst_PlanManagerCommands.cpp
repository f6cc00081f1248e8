/*
 * Tests the plan manager's copy, new, temporary and delete commands against a real station
 * database in a temporary directory. Each test builds a fresh Bench, scripts the dialog answers,
 * clicks one command, and then checks four things: the dialogs asked, the plan tables left in the
 * database, the current plan name, and the window callbacks the Bench records. The commands reach
 * the store through a callback returning the Bench's BuildTestPlan, while they read plans through
 * publics.AppDb, a second connection on the same file.
 */
#include "tests/Orvel/testprogram/data/TestFixtures.h"

#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/TestPlanLists.h"
#include "Orvel/testprogram/ui/PlanManagerCommands.h"
#include "common/AppError.h"
#include "common/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

using Answer = Dialogs::Answer;

// An application database with plan "ABC" (test 2 at step 1) as the current
// plan, the commands over it, and a window that records what it was asked.
struct Bench {
    // Declared first so it is destroyed last, after the store and commands that use the database
    // file inside it.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DefPublics publics;
    std::unique_ptr<BuildTestPlan> store;
    std::unique_ptr<PlanManagerCommands> commands;
    // refills counts FillTestPlanCombos calls and shown collects each plan passed to ShowPlan;
    // temporaryEnabled stays empty until SetTemporaryEnabled runs, so a test can tell "never
    // called" from "called with false".
    int refills = 0;
    QStringList shown;
    std::optional<bool> temporaryEnabled;

    Bench()
    {
        publics.AppDataPath = test::makeStationFile(dir.filePath("Orvel.mdb"), "app", "Orvel APP");
        publics.Catalogue = test::catalogueText;
        store = std::make_unique<BuildTestPlan>(dialogs, test::catalogueText);
        store->Initialize(publics.AppDataPath);
        // The one parameter row belongs to test 1, the globals; the row counts in namesTyped rest
        // on it: a new plan holds one row, a copy of ABC two.
        store->database().executeScript("INSERT INTO \"Test Names\" VALUES (1, 'Global Parameters', '');"
                                        "INSERT INTO \"Test Names\" VALUES (2, 'Alpha', '');"
                                        "INSERT INTO \"Parms Per Test\" VALUES (1, 10, 'G1');");
        store->AddTestPlan("ABC");
        store->setCurrentTestPlanName("ABC");
        store->AddTest(2);
        // Opened only after the store has written plan ABC, so this connection sees it.
        publics.AppDb.open(publics.AppDataPath);
        publics.AppDbOpen = VbTrue;
        // The current plan is kept blank-padded to 25 characters, so tests compare it trimmed or
        // against FixedText.
        publics.CurrentTestPlan = FixedText("ABC", 25);
        PlanManagerCommands::Window window;
        window.FillTestPlanCombos = [this] { ++refills; };
        window.ShowPlan = [this](const QString &plan) { shown << plan; };
        window.SetTemporaryEnabled = [this](bool enabled) { temporaryEnabled = enabled; };
        commands = std::make_unique<PlanManagerCommands>(
            publics, dialogs, [this]() -> BuildTestPlan & { return *store; }, window);
    }

    QStringList plans() { return TestPlanLists::PlanNames(publics.AppDb); }
    int rowsOf(const QString &plan)
    {
        // Plan names are table names and may hold blanks or other characters, hence the quoting.
        return publics.AppDb.scalar("SELECT count(*) FROM " + Database::quoteIdentifier(plan)).toInt();
    }
};

} // namespace

class tst_PlanManagerCommands : public QObject {
    Q_OBJECT

private slots:
    void namesTyped_data();
    void namesTyped();
    void temporaryPlan();
    void deleteCurrentPlan_data();
    void deleteCurrentPlan();
    void failedDeleteChangesNothing();
};

void tst_PlanManagerCommands::namesTyped_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("made");  // empty: no plan made
    // A positive id expects exactly that catalogue text; -1 expects one message starting with text
    // 13070, followed by the store's own words.
    QTest::addColumn<int>("messageId"); // 0: no message; -1: the store's own message

    const QString thirty = "abcdefghijklmnopqrstuvwxyz1234";
    QTest::newRow("copy: duplicate in other case") << true << std::optional<QString>("abc") << "" << 13012;
    QTest::newRow("new: duplicate in other case") << false << std::optional<QString>(" abc ") << "" << 13012;
    // Thirty characters typed; the copy keeps the first 25.
    QTest::newRow("copy: cut to 25") << true << std::optional(thirty) << thirty.left(25) << 0;
    // For a copy, the 32 typed characters are cut to 25 before trimming, which leaves 2 blanks and
    // 23 letters, then the blanks go: thirty.left(23).
    QTest::newRow("copy: leading blanks count towards 25")
        << true << std::optional("  " + thirty) << thirty.left(23) << 0;
    // A new plan trims first, so all 25 kept characters are letters.
    QTest::newRow("new: leading blanks do not count")
        << false << std::optional("  " + thirty) << thirty.left(25) << 0;
    // A quote in the name is stored as "^".
    QTest::newRow("copy: quote") << true << std::optional<QString>("O'Brien") << "O^Brien" << 0;
    QTest::newRow("new: bracket refused by the store") << false << std::optional<QString>("x]y") << "" << -1;
    QTest::newRow("copy: cancelled") << true << std::optional<QString>() << "" << 0;
    QTest::newRow("new: blank") << false << std::optional<QString>("   ") << "" << 0;
}

void tst_PlanManagerCommands::namesTyped()
{
    QFETCH(bool, copy);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, made);
    QFETCH(int, messageId);
    Bench bench;
    bench.dialogs.answerInput(answer);
    if (copy)
        bench.commands->cmdDefManCopy_Click();
    else
        bench.commands->cmdDefManNew_Click();

    // Both commands ask with the same prompt (13010) but different titles: 13011 for copy, 13016
    // for new.
    QCOMPARE(bench.dialogs.asked().first().title, test::catalogueText(copy ? 13011 : 13016));
    QCOMPARE(bench.dialogs.asked().first().text, test::catalogueText(13010));
    const QStringList messages = bench.dialogs.messages();
    if (messageId > 0)
        QCOMPARE(messages, QStringList{test::catalogueText(messageId)});
    else if (messageId < 0)
        QVERIFY(messages.size() == 1 && messages.first().startsWith(test::catalogueText(13070)));
    else
        QVERIFY(messages.isEmpty());

    // With no plan made, the plan list, the current plan and the combos are all left as they were.
    if (made.isEmpty()) {
        QCOMPARE(bench.plans(), QStringList{"ABC"});
        QCOMPARE(bench.publics.CurrentTestPlan.trimmed(), QStringLiteral("ABC"));
        QCOMPARE(bench.refills, 0);
        return;
    }
    QVERIFY(bench.plans().contains(made));
    // The made plan becomes current, the combos are refilled once, and it is shown once, padded to
    // 25.
    QCOMPARE(bench.publics.CurrentTestPlan, FixedText(made, 25));
    QCOMPARE(bench.refills, 1);
    QCOMPARE(bench.shown, QStringList{FixedText(made, 25)});
    // A copy holds the current plan's rows; a new plan only its globals.
    QCOMPARE(bench.rowsOf(made), copy ? 2 : 1);
}

void tst_PlanManagerCommands::temporaryPlan()
{
    Bench bench;
    bench.commands->cmdDefManTemp_Click();
    // The first Temporary plan is made without asking.
    QVERIFY(bench.dialogs.asked().isEmpty());
    QCOMPARE(bench.plans(), (QStringList{"ABC", "Temporary"}));
    QCOMPARE(bench.publics.CurrentTestPlan.trimmed(), QStringLiteral("Temporary"));
    QCOMPARE(bench.temporaryEnabled, std::optional<bool>(false));

    // Made again from another plan: asked first; No keeps the old one.
    bench.publics.CurrentTestPlan = FixedText("ABC", 25);
    // Removing a row lets the row count show whether Temporary was rebuilt: 1 after No, 2 after
    // Yes.
    bench.publics.AppDb.execute("DELETE FROM \"Temporary\" WHERE \"Test Step\" = 1");
    bench.dialogs.answerMessage(Answer::No);
    bench.commands->cmdDefManTemp_Click();
    // The rebuild is asked with message 13017 under title 13018.
    QCOMPARE(bench.dialogs.messages(), QStringList{test::catalogueText(13017)});
    QCOMPARE(bench.dialogs.asked().first().title, test::catalogueText(13018));
    QCOMPARE(bench.rowsOf("Temporary"), 1);
    QCOMPARE(bench.publics.CurrentTestPlan.trimmed(), QStringLiteral("ABC"));

    bench.dialogs.answerMessage(Answer::Yes);
    bench.commands->cmdDefManTemp_Click();
    QCOMPARE(bench.rowsOf("Temporary"), 2);
    QCOMPARE(bench.publics.CurrentTestPlan.trimmed(), QStringLiteral("Temporary"));
    // The shared connection was closed for the compaction and is open again.
    QVERIFY(bench.publics.AppDb.isOpen());
    QCOMPARE(bench.plans(), (QStringList{"ABC", "Temporary"}));
}

void tst_PlanManagerCommands::deleteCurrentPlan_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("yes") << Answer::Yes;
    QTest::newRow("no") << Answer::No;
}

void tst_PlanManagerCommands::deleteCurrentPlan()
{
    QFETCH(Answer, answer);
    Bench bench;
    bench.dialogs.answerMessage(answer);
    bench.commands->cmdDefManDel_Click();
    QCOMPARE(bench.dialogs.messages(), QStringList{test::catalogueText(13014)});
    // The delete is confirmed with Yes/No buttons.
    QCOMPARE(bench.dialogs.asked().first().buttons, Dialogs::Buttons::YesNo);
    const bool deleted = answer == Answer::Yes;
    // ABC is the only plan, so a delete leaves no plans and a blank current plan.
    QCOMPARE(bench.plans(), deleted ? QStringList() : QStringList{"ABC"});
    QCOMPARE(bench.publics.CurrentTestPlan.trimmed(), deleted ? QString() : QStringLiteral("ABC"));
    QCOMPARE(bench.refills, deleted ? 1 : 0);
    // Nothing left to show after the delete.
    QVERIFY(bench.shown.isEmpty());
    QVERIFY(bench.publics.AppDb.isOpen());
}

void tst_PlanManagerCommands::failedDeleteChangesNothing()
{
    Bench bench;
    // Any DROP statement throws, so the delete fails inside the store.
    bench.store->database().setStatementHook([](const QString &sql) {
        if (sql.startsWith("DROP"))
            throw AppError(1, "injected failure");
    });
    // The file's hash is taken before the delete, so a byte-identical file afterwards shows that
    // the failed delete wrote nothing.
    const QByteArray before = test::fileHash(bench.publics.AppDataPath);
    bench.dialogs.answerMessage(Answer::Yes);
    bench.commands->cmdDefManDel_Click();
    // Two messages: the confirmation, then the error carrying the injected text.
    QCOMPARE(bench.dialogs.messages().size(), 2);
    QVERIFY(bench.dialogs.messages().at(1).contains("injected failure"));
    QCOMPARE(test::fileHash(bench.publics.AppDataPath), before);
    QCOMPARE(bench.publics.CurrentTestPlan.trimmed(), QStringLiteral("ABC"));
    QCOMPARE(bench.refills, 0);
    QVERIFY(bench.publics.AppDb.isOpen());
    QCOMPARE(bench.plans(), QStringList{"ABC"});
}

QTEST_GUILESS_MAIN(tst_PlanManagerCommands)
#include "tst_PlanManagerCommands.moc"
