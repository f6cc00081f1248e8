#include "StationWindow.h"

#include "Orvel/testprogram/ui/HelpMenuBinder.h"
#include "Orvel/testprogram/ui/HelpWindow.h"
#include "Orvel/testprogram/ui/RunConnector.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

using namespace vesk;

// The operator help says what the station does. The claims that a change of
// the program could make untrue are held here against the program itself.
namespace {

// The sample station with its help, started.
struct Station : test::StationWindow {
    Station()
        : StationWindow(
              {.prepare = [](test::StationCopy &files,
                             ScriptedDialogs &) { QVERIFY(files.copyBuiltFolder(QStringLiteral("Help"))); },
               .load = true,
               .strictFind = true})
    {
    }

    // The help as the Help menu shows it, one sentence an entry.
    QStringList helpSentences()
    {
        find<QAction>(QStringLiteral("mnuVeskHelp"))->trigger();
        const HelpWindow *help = form.run()->helpMenu().helpWindow();
        if (!help)
            return {};
        return help->browser()->toPlainText().simplified().split(
            QRegularExpression(QStringLiteral("(?<=\\.) ")));
    }
    // A caption as the operator reads it: without its access-key marker.
    QString caption(int id) const { return text(id).remove(u'&'); }
    int storedRuns() { return form.publics().ResultsDb.scalar("SELECT count(*) FROM Summary").toInt(); }
};

// The one sentence that holds every one of `phrases`; empty when none does.
QString sentenceWithAll(const QStringList &sentences, const QStringList &phrases)
{
    for (const QString &sentence : sentences) {
        if (std::all_of(phrases.cbegin(), phrases.cend(),
                        [&sentence](const QString &phrase) { return sentence.contains(phrase); }))
            return sentence;
    }
    return {};
}

} // namespace

class tst_HelpClaims : public QObject {
    Q_OBJECT
private slots:
    void aStoppedRunIsNotStored()
    {
        Station s;
        const QStringList help = s.helpSentences();
        QVERIFY2(!sentenceWithAll(help, {s.caption(10412)}).isEmpty(), "the help names Stop Testing");
        QVERIFY2(help.contains(QStringLiteral("A stopped run is not stored.")), qPrintable(help.join('\n')));

        auto *plans = s.find<QComboBox>(QStringLiteral("cmbRunTestPlans"));
        plans->setCurrentIndex(plans->findText(QStringLiteral("CDMA Quick Check"), Qt::MatchStartsWith));
        const int before = s.storedRuns();
        // At the first prompt the operator presses Stop Testing and confirms;
        // the run's prompts are answered until it ends.
        bool stopped = false;
        s.startOperatorHand(2, [&s, &stopped] {
            if (s.find(QStringLiteral("fraSoftkeys"))->isHidden())
                return;
            if (!stopped) {
                stopped = true;
                s.dialogs.answerMessage(Dialogs::Answer::Yes);
                s.find<QPushButton>(QStringLiteral("cmdAbortTest"))->click();
            }
            test::pressFirstSoftKey(s.frame);
        });
        s.find<QPushButton>(QStringLiteral("cmdStartTest"))->click();

        QVERIFY(stopped);
        QCOMPARE(s.panel(2), s.text(13045));
        QCOMPARE(s.storedRuns(), before);
    }

    void theBannerOptionLivesWhereTheHelpSays()
    {
        Station s;
        auto *option = s.find<QCheckBox>(QStringLiteral("chkShowPassFailScr"));
        // Off on a new station, as the help says.
        QVERIFY(!option->isChecked());

        // The Configuration category whose page holds the option.
        QTabWidget &tabs = s.form.tabs();
        tabs.setCurrentWidget(tabs.widget(5));
        auto *categories = s.find<QListWidget>(QStringLiteral("lstConfigs"));
        QString category;
        for (int row = 0; row < categories->count() && category.isEmpty(); ++row) {
            categories->setCurrentRow(row);
            if (option->isVisibleTo(&tabs))
                category = categories->item(row)->text();
        }
        QVERIFY2(!category.isEmpty(), "no category shows the banner option");

        const QString sentence =
            sentenceWithAll(s.helpSentences(), {option->text(), category, s.caption(10216)});
        QVERIFY2(!sentence.isEmpty(),
                 qPrintable(QStringLiteral("no sentence names \"%1\" under %2 on the %3 tab")
                                .arg(option->text(), category, s.caption(10216))));
        QVERIFY(sentence.contains(QStringLiteral("off")));
    }

    // That the preview really prints and exports what it shows is held by
    // tst_ReportsFromWindow (previewPrintsAndExportsTheSearch prints it to a
    // PDF and exports it in two formats); here, that the help promises it.
    void theHelpSaysThePreviewPrintsAndExports()
    {
        Station s;
        const QString sentence = sentenceWithAll(
            s.helpSentences(), {s.caption(10416), QStringLiteral("print"), QStringLiteral("export")});
        QVERIFY2(!sentence.isEmpty(), "no sentence says that View Report's preview prints and exports");
    }
};

QTEST_MAIN(tst_HelpClaims)
#include "tst_HelpClaims.moc"
