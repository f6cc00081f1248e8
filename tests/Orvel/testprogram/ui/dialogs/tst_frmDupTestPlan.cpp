#include "Orvel/testprogram/ui/dialogs/frmDupTestPlan.h"

#include "tests/common/CatalogueText.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vesk;
using vesk::test::catalogueText;

namespace {

// Runs one showing of the dialog and does `act` while it is on screen. A
// dialog still open long after is closed, so a failed act cannot hang the test.
QString showAndDo(frmDupTestPlan &dialog, const DuplicatePlanChooser::Question &question,
                  const std::function<void()> &act)
{
    QTimer::singleShot(0, &dialog, act);
    QTimer::singleShot(60000, &dialog, [&dialog] { dialog.done(QDialog::Rejected); });
    return dialog.choose(question);
}

} // namespace

class tst_frmDupTestPlan : public QObject {
    Q_OBJECT

private slots:
    void captions_data();
    void captions();
    void answers_data();
    void answers();
    void showsTheQuestion();
    void languageFont();
};

void tst_frmDupTestPlan::captions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("reason") << "lblReason"
                            << "The two test plans do not match exactly because";
    QTest::newRow("choose") << "lblChoose"
                            << "Choose which test plan to keep.";
    QTest::newRow("source heading") << "lblSourceDB"
                                    << "Source Test Plan";
    QTest::newRow("target heading") << "lblTargetDB"
                                    << "Target Test Plan";
    QTest::newRow("keep source") << "cmdSourceSelect"
                                 << "Keep Source";
    QTest::newRow("cancel") << "cmdCancel"
                            << "Cancel";
    QTest::newRow("keep target") << "cmdTargetSelect"
                                 << "Keep Target";
}

void tst_frmDupTestPlan::captions()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    frmDupTestPlan dialog(catalogueText);
    QCOMPARE(dialog.windowTitle(), QString("Duplicate Test Plan Names"));
    QWidget *widget = dialog.findChild<QWidget *>(control);
    QVERIFY(widget);
    const QString text = qobject_cast<QLabel *>(widget) ? qobject_cast<QLabel *>(widget)->text()
                                                        : qobject_cast<QPushButton *>(widget)->text();
    QCOMPARE(text, caption);
    QVERIFY(widget->isEnabled());
}

void tst_frmDupTestPlan::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    QTest::newRow("keep source") << "cmdSourceSelect"
                                 << "Source";
    QTest::newRow("keep target") << "cmdTargetSelect"
                                 << "Target";
    QTest::newRow("cancel") << "cmdCancel"
                            << "Cancel";
    QTest::newRow("window closed") << "close"
                                   << "Cancel";
    QTest::newRow("escape") << "escape"
                            << "Cancel";
}

void tst_frmDupTestPlan::answers()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    frmDupTestPlan dialog(catalogueText);
    auto click = [&dialog](const QString &button) {
        return [&dialog, button] { dialog.findChild<QPushButton *>(button)->click(); };
    };
    // An earlier showing answered "Source"; it must not carry over.
    QCOMPARE(showAndDo(dialog, {}, click("cmdSourceSelect")), QString("Source"));

    std::function<void()> act = click(action);
    if (action == "close")
        act = [&dialog] { dialog.close(); };
    else if (action == "escape")
        act = [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); };

    QCOMPARE(showAndDo(dialog, {}, act), answer);
    QCOMPARE(dialog.DupPlanChoice(), answer);
    QVERIFY(!dialog.isVisible());
}

void tst_frmDupTestPlan::showsTheQuestion()
{
    QWidget frame;
    frame.move(100, 80);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frmDupTestPlan dialog(catalogueText, &frame);
    DuplicatePlanChooser::Question question;
    question.planName = "Plan A";
    question.caption = "Duplicate Test Plan Names - Plan A";
    question.reason = "The two test plans do not match exactly because the record counts are different.";
    question.sourceSteps = QStringList{"Max Power", "Receiver Test"};
    question.targetSteps = QStringList{"Max Power"};
    QString title, reason;
    QStringList source, target;
    bool listsEnabled = false;
    QPoint at;

    showAndDo(dialog, question, [&] {
        title = dialog.windowTitle();
        reason = dialog.findChild<QLabel *>("lblReason")->text();
        auto items = [&dialog](const char *name) {
            QStringList texts;
            const QListWidget *list = dialog.findChild<QListWidget *>(name);
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
            return texts;
        };
        source = items("lstSourceTestPlan");
        target = items("lstTargetTestPlan");
        listsEnabled = dialog.findChild<QListWidget *>("lstSourceTestPlan")->isEnabled() &&
                       dialog.findChild<QListWidget *>("lstTargetTestPlan")->isEnabled();
        at = dialog.frameGeometry().topLeft();
        dialog.findChild<QPushButton *>("cmdCancel")->click();
    });

    QCOMPARE(title, question.caption);
    QCOMPARE(reason, question.reason);
    QCOMPARE(source, question.sourceSteps);
    QCOMPARE(target, question.targetSteps);
    QVERIFY(listsEnabled);
    QCOMPARE(at, frame.frameGeometry().topLeft() + QPoint(1000 / 15, 0));
}

void tst_frmDupTestPlan::languageFont()
{
    // A catalogue for language 1042 names the font its texts need, for the
    // dialog and every control of it.
    frmDupTestPlan korean(test::koreanCatalogueText);
    for (const char *name : {"lblReason", "lblChoose", "lblSourceDB", "lblTargetDB", "lstSourceTestPlan",
                             "lstTargetTestPlan", "cmdSourceSelect", "cmdCancel", "cmdTargetSelect"}) {
        const QFont font = korean.findChild<QWidget *>(QLatin1String(name))->font();
        QCOMPARE(font.family(), QStringLiteral("Gulim"));
        QCOMPARE(font.pointSize(), 9);
    }
    // The shipped catalogue (1033) keeps the designed font.
    frmDupTestPlan english(catalogueText);
    QVERIFY(english.font().family() != QStringLiteral("Gulim"));
}

QTEST_MAIN(tst_frmDupTestPlan)
#include "tst_frmDupTestPlan.moc"
