// Clicks come through the window system, as the operator's do: the window
// passes them to the button under the mouse and keeps the press's implicit grab.
#define QTEST_QPA_MOUSE_HANDLING
#include "StationWindow.h"

#include "Orvel/testprogram/ui/HelpMenuBinder.h"
#include "Orvel/testprogram/ui/HelpWindow.h"
#include "Orvel/testprogram/ui/RunConnector.h"
#include "Orvel/testprogram/ui/VeskApplication.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "Orvel/testprogram/run/RunState.h"
#include "common/AppError.h"
#include "common/ScriptedDialogs.h"
#include "tests/common/PeerTiming.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vesk;

#if defined(__SANITIZE_ADDRESS__)
// A click handler's error that reaches the application's last handler crosses
// Qt's widget code, which is built without unwinding: the copy that Qt's
// delivery makes of the mouse event is never freed (a few hundred bytes of
// Qt's own). Only what Qt allocates while it constructs a mouse event goes
// unreported; everything else of the click, the application's own error
// handler included, stays under the leak check. Qt's libraries keep no frame
// pointers, so allocations are traced by their unwind tables, or the frame
// that made the copy would not be seen.
extern "C" const char *__lsan_default_suppressions() { return "leak:QMouseEvent::QMouseEvent\n"; }
extern "C" const char *__asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

namespace {

VeskApplication &application() { return *static_cast<VeskApplication *>(QCoreApplication::instance()); }

// The program's window over a copy of the sample station with its help, loaded,
// its errors reported as the program reports them.
struct Station : test::StationWindow {
    Station()
        : StationWindow(
              {.prepare = [](test::StationCopy &files,
                             ScriptedDialogs &) { QVERIFY(files.copyBuiltFolder(QStringLiteral("Help"))); },
               .load = true,
               .strictFind = true})
    {
        application().setErrorReport(&dialogs, [this] { return form.publics().Catalogue; });
    }
    ~Station() { application().setErrorReport(nullptr, {}); }

    QString reportOf(const QString &description) const { return text(13020) + u' ' + description; }
};

// A handler that fails the way no handler should: its error leaves it.
[[noreturn]] void failingHandler()
{
    throw AppError(5, QStringLiteral("Invalid procedure call: the handler broke"));
}

} // namespace

class tst_VeskApplication : public QObject {
    Q_OBJECT
private slots:
    // The error reaches the operator with the catalogue's words, and the
    // program goes on handling its events. (A timer's handler: Qt's widget
    // code is built without unwinding, so an error that crosses it leaks what
    // it held; the handlers catch their own errors, and this is the last net.)
    void anErrorLeftByAHandlerIsReported()
    {
        Station s;
        QVERIFY(s.show());

        QTimer::singleShot(0, &failingHandler);

        const QString expected = s.reportOf(QStringLiteral("Invalid procedure call: the handler broke"));
        VESK_AWAIT(s.dialogs.messages().contains(expected), "the error's report");
        QCOMPARE(s.dialogs.asked().last().title, s.text(13449));
        QCOMPARE(s.dialogs.messages().count(expected), 1);
        bool later = false;
        QTimer::singleShot(0, [&later] { later = true; });
        VESK_AWAIT(later, "an event after the error");
        QVERIFY(s.frame.isVisible());
    }

    // The same from the click handler of a Run-tab button, clicked with the
    // mouse in the shown window: the report comes, and the next click reaches
    // the button under the mouse (no grab is left on the first one).
    void anErrorLeftByAButtonsClickHandlerIsReported()
    {
        Station s;
        QVERIFY(s.show());
        auto *failing = s.find<QPushButton>("cmdClearCustInfo");
        auto *next = s.find<QPushButton>("cmdView");
        QVERIFY(failing->isVisible() && next->isVisible());
        QSignalSpy failingClicks(failing, &QPushButton::clicked);
        QSignalSpy nextClicks(next, &QPushButton::clicked);
        QObject::connect(failing, &QPushButton::clicked, &failingHandler);

        QTest::mouseClick(failing, Qt::LeftButton);

        QCOMPARE(failingClicks.size(), 1);
        QCOMPARE(s.dialogs.messages(),
                 QStringList{s.reportOf(QStringLiteral("Invalid procedure call: the handler broke"))});
        QCOMPARE(s.dialogs.asked().last().title, s.text(13449));
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QVERIFY(!failing->isDown());

        QTest::mouseClick(next, Qt::LeftButton);

        QCOMPARE(nextClicks.size(), 1);
        QCOMPARE(failingClicks.size(), 1);
        QVERIFY(s.frame.isVisible());
    }

    // An error of a handler that runs while a run waits for the operator is
    // reported there; the run goes on to its stored end.
    void anErrorDuringARunLeavesTheRunToItsEnd()
    {
        Station s;
        auto *plans = s.find<QComboBox>("cmbRunTestPlans");
        plans->setCurrentIndex(plans->findText(QStringLiteral("CDMA Quick Check"), Qt::MatchStartsWith));
        const int runsBefore =
            s.form.publics().ResultsDb.scalar(QStringLiteral("SELECT count(*) FROM Summary")).toInt();
        bool failed = false;
        s.startOperatorHand(5, [&] {
            if (s.find("fraSoftkeys")->isHidden())
                return;
            if (!std::exchange(failed, true)) {
                QTimer::singleShot(0, &failingHandler);
                return;
            }
            test::pressFirstSoftKey(s.frame);
        });

        s.find<QPushButton>("cmdStartTest")->click();

        QVERIFY(failed);
        QCOMPARE(s.dialogs.messages(),
                 QStringList{s.reportOf(QStringLiteral("Invalid procedure call: the handler broke"))});
        QVERIFY2(s.panel(2).startsWith(s.text(13042)), qPrintable(s.panel(2)));
        QCOMPARE(s.form.publics().ResultsDb.scalar(QStringLiteral("SELECT count(*) FROM Summary")).toInt(),
                 runsBefore + 1);
    }

    // File > Exit, Yes, with the help window open: the program's event loop
    // ends, as it does when its last window closes; the help goes with the
    // frame and the databases are closed.
    void exitWithTheHelpWindowOpenEndsTheProgram()
    {
        Station s;
        QVERIFY(s.show());
        s.find<QAction>("mnuVeskHelp")->trigger();
        HelpWindow *help = s.form.run()->helpMenu().helpWindow();
        QVERIFY2(help && help->isVisible(), qPrintable(s.dialogs.messages().join('\n')));

        s.dialogs.answerMessage(Dialogs::Answer::Yes);
        QTimer::singleShot(0, [&s] { s.find<QAction>("mnuFileExit")->trigger(); });
        bool ended = true;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&ended] {
            ended = false;
            for (QWidget *window : QApplication::topLevelWidgets())
                window->hide();
            QCoreApplication::exit(1);
        });
        watchdog.start(test::PeerWaitMs);

        const int code = QApplication::exec();

        QVERIFY2(ended, "the program kept running after the exit");
        QCOMPARE(code, 0);
        QCOMPARE(s.dialogs.messages(), QStringList{s.text(13093)});
        QVERIFY(!s.frame.isVisible());
        QVERIFY(!help->isVisible());
        QVERIFY(!s.form.publics().AppDbOpen);
    }
};

int main(int argc, char *argv[])
{
    VeskApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_VeskApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_VeskApplication.moc"
