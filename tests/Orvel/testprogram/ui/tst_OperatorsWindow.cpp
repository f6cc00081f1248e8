#include "StationWindow.h"
#include "tests/Orvel/testprogram/run/TinyFilm.h"
#include "tests/common/PeerTiming.h"
#include "tests/common/TestFiles.h"

#include "Orvel/testprogram/run/ShowMovie.h"
#include "Orvel/testprogram/run/widgets/VideoPlayer.h"
#include "Orvel/testprogram/run/widgets/frmViewResults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMediaPlayer>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <optional>
#include <utility>

using namespace vesk;

// What the operator does at the window stays done under a real window
// manager: a film that cannot be opened leaves the next one playable; the
// pass/fail banner, once its own buttons restored or minimised it, leaves the
// keys where the operator clicks and goes when a new run starts; a report
// preview closed from a maximised frame leaves it maximised, and the Maximize
// option leaves the frame where it stands. The program runs through
// tests/common/with-window-manager.sh (Xvfb with openbox), once per screen
// size. Keys go in through the frame's window, to whatever has the focus;
// clicks land only where nothing covers what they are for.
namespace {

constexpr char PlanName[] = "CDMA Quick Check";

struct Station : test::StationWindow {
    explicit Station(Options options) : StationWindow(loaded(std::move(options)))
    {
        // The operator answers every prompt of a run with its first soft key,
        // after a look at the window when the test asks for one.
        startOperatorHand(2, [this] {
            if (find(QStringLiteral("fraSoftkeys"))->isHidden())
                return;
            if (atFirstPrompt)
                std::exchange(atFirstPrompt, {})();
            test::pressFirstSoftKey(frame);
        });
    }
    static Options loaded(Options options)
    {
        options.load = true;
        options.strictFind = true;
        return options;
    }

    std::function<void()> atFirstPrompt;

    frmViewResults &banner() const { return *find<frmViewResults>(QStringLiteral("frmViewResults")); }
    QMdiArea *area() const { return find<QMdiArea>(QStringLiteral("mdiArea")); }
    // Shown, active and framed by the window manager.
    bool showFramed() { return show(true) && settlesWith(); }
    // Maximised as the window manager leaves it: the whole frame, with the
    // decorations the manager gives it now, on the screen's free area. On the
    // way there Qt reports places in between that are already maximised and
    // no longer the normal place: the new size at the old place, or the new
    // place with the normal frame's border still counted.
    bool fillsFreeArea() const
    {
        const QWindow *window = frame.windowHandle();
        return frame.isMaximized() && window && window->frameGeometry() == available();
    }
    void runPlan()
    {
        auto *plans = find<QComboBox>(QStringLiteral("cmbRunTestPlans"));
        plans->setCurrentIndex(plans->findText(QLatin1String(PlanName), Qt::MatchStartsWith));
        QVERIFY(clickOn(find(QStringLiteral("cmdStartTest"))));
        QVERIFY(!form.runActive());
    }

    // A point of `control` (of `part` of it) where nothing covers it, in its
    // own coordinates; none when it is hidden or covered whole.
    std::optional<QPoint> visiblePoint(QWidget *control, std::optional<QRect> part = std::nullopt) const
    {
        if (!control->isVisible())
            return std::nullopt;
        const QRect inside = part.value_or(control->rect().adjusted(2, 2, -2, -2));
        const auto seen = [&](const QPoint &at) {
            const QWidget *under = frame.childAt(control->mapTo(&frame, at));
            return under == control || (under && control->isAncestorOf(under));
        };
        if (seen(inside.center()))
            return inside.center();
        for (int y = inside.top(); y <= inside.bottom(); y += 2) {
            for (int x = inside.left(); x <= inside.right(); x += 2) {
                if (seen(QPoint(x, y)))
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }
    // A left click where the operator can see `control` (or that part of
    // it); false when it cannot be seen.
    [[nodiscard]] bool clickOn(QWidget *control, std::optional<QRect> part = std::nullopt)
    {
        const std::optional<QPoint> at = visiblePoint(control, part);
        if (!at) {
            qWarning("%s cannot be seen to click", qPrintable(control->objectName()));
            return false;
        }
        QTest::mouseClick(control, Qt::LeftButton, {}, *at);
        letEventsRun();
        return true;
    }
    // Restored, the banner may stand over what the operator wants: it is
    // dragged aside, to the area's bottom right corner.
    void uncover(QWidget *control, std::optional<QRect> part = std::nullopt)
    {
        if (visiblePoint(control, part) || banner().isMinimized())
            return;
        const QRect free = area()->viewport()->rect();
        banner().move(free.bottomRight() - QPoint(banner().width(), banner().height()) + QPoint(1, 1));
    }
    // Keys typed at the keyboard: they reach the window that the window
    // manager gave the keyboard (the frame's shortcuts, Esc among them, work
    // only there), and in it whatever has the focus. False when the frame
    // does not have the keyboard.
    [[nodiscard]] bool type(const QByteArray &text)
    {
        for (char key : text) {
            if (!hasKeyboard())
                return false;
            QTest::keyClick(frame.windowHandle(), key);
            letEventsRun();
        }
        return true;
    }
    [[nodiscard]] bool press(Qt::Key key)
    {
        if (!hasKeyboard())
            return false;
        QTest::keyClick(frame.windowHandle(), key);
        letEventsRun();
        return true;
    }
    bool hasKeyboard() const
    {
        return test::waitReal([this] { return frame.isActiveWindow(); });
    }
    // What the program asked to happen next (the main form put back, the
    // active window chosen) has happened, as it has by the next key or click.
    static void letEventsRun()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // One of the buttons that Qt puts in the frame's menu bar for the
    // maximised banner: restore (SC_MdiNormalButton) or minimise (SC_MdiMinButton).
    void clickBannerButton(QStyle::SubControl button)
    {
        QWidget *controls = frame.menuBar()->cornerWidget(Qt::TopRightCorner);
        if (!controls || !controls->isVisible()) {
            QFAIL("the maximised banner shows no window buttons in the menu bar");
            return;
        }
        QStyleOptionComplex option;
        option.initFrom(controls);
        option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect place =
            controls->style()->subControlRect(QStyle::CC_MdiControls, &option, button, controls);
        QVERIFY(clickOn(controls, QRect(place.center(), QSize(1, 1))));
    }
    // The banner of a finished run, maximised, then left as `button` leaves it.
    void bannerLeftBy(QStyle::SubControl button)
    {
        runPlan();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(banner().isVisible() && banner().isMaximized(),
                 "the run's banner maximised over its results");
        clickBannerButton(button);
        if (QTest::currentTestFailed())
            return;
        const bool minimise = button == QStyle::SC_MdiMinButton;
        VESK_AWAIT(banner().isVisible() && !banner().isMaximized() && banner().isMinimized() == minimise &&
                       frame.mainFormWindow()->isMaximized(),
                   "the banner restored or minimised, the main form filling the area");
        letEventsRun();
    }
};

QByteArray withBanner() { return "[Exec]\nShowPassFail=1\n"; }

} // namespace

Q_DECLARE_METATYPE(QStyle::SubControl)

class tst_OperatorsWindow : public QObject {
    Q_OBJECT
public:
    // Before the application: nothing here draws through OpenGL, films play
    // in their raster path as they do offscreen. On Xvfb that is Mesa's
    // software GL, which, unloaded with one film's window and loaded again
    // for a later window, leaves memory that the leak check cannot name (its
    // library is gone by then). Which path draws the film is not what this
    // test checks.
    static void initMain() { qputenv("QT_XCB_GL_INTEGRATION", "none"); }

private slots:
    void initTestCase()
    {
        // Offscreen no window manager decorates or places a window.
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run through tests/common/with-window-manager.sh, under a window manager");
        qInfo("screen %s", qgetenv("VESK_SCREEN_SIZE").constData());
        VideoPlayer::chooseMediaBackEnd();
    }

    void aFilmThatCannotOpenLeavesTheNextOnePlayable_data()
    {
        QTest::addColumn<QByteArray>("contents");
        for (const auto &[name, contents] : test::filmsThatCannotOpen())
            QTest::newRow(name) << contents;
    }
    void aFilmThatCannotOpenLeavesTheNextOnePlayable()
    {
        QFETCH(QByteArray, contents);
        Station s({.prepare = [&](test::StationCopy &files, ScriptedDialogs &) {
            QVERIFY(files.copyBuiltFolder(QStringLiteral("Media")));
            QVERIFY(test::writeFile(files.path(QStringLiteral("Media/Broken.avi")), contents));
        }});
        QVERIFY(s.showFramed());
        auto *player = dynamic_cast<VideoPlayer *>(s.form.publics().MediaMovie->MoviePlayer());
        QVERIFY(player);
        if (!player->player()->isAvailable())
            QSKIP("This machine has no media back end for Qt Multimedia.");
        QVERIFY(s.clickOn(s.find(QStringLiteral("cmdViewMedia"))));
        auto *media = s.find<QTreeWidget>(QStringLiteral("lstMedia"));
        const auto pick = [&](const QString &name) {
            const auto found = media->findItems(name, Qt::MatchExactly);
            QVERIFY2(found.size() == 1, qPrintable(name));
            QVERIFY(s.clickOn(media->viewport(), media->visualItemRect(found.first())));
        };

        pick(QStringLiteral("Broken.avi"));
        const QStringList told = s.dialogs.messages();
        QVERIFY2(told.size() == 1 && told.first().startsWith(s.text(13026)), qPrintable(told.join(u'\n')));
        s.dialogs.clear();

        pick(QStringLiteral("PlacingThePhone.avi"));
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join(u'\n')));
        VESK_AWAIT(player->player()->playbackState() == QMediaPlayer::PlayingState, "the good film playing");
    }

    void keysAfterTheBannersButtonsReachWhereTheOperatorClicked_data()
    {
        QTest::addColumn<QStyle::SubControl>("button");
        QTest::addColumn<bool>("cityField");
        QTest::newRow("restored, City field, ABC") << QStyle::SC_MdiNormalButton << true;
        QTest::newRow("minimised, City field, ABC") << QStyle::SC_MdiMinButton << true;
        QTest::newRow("restored, results list, Down") << QStyle::SC_MdiNormalButton << false;
        QTest::newRow("minimised, results list, Down") << QStyle::SC_MdiMinButton << false;
    }
    void keysAfterTheBannersButtonsReachWhereTheOperatorClicked()
    {
        QFETCH(QStyle::SubControl, button);
        QFETCH(bool, cityField);
        Station s({.machineIni = withBanner()});
        QVERIFY(s.showFramed());
        s.bannerLeftBy(button);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(s.banner().isLoaded());

        if (cityField) {
            // The customer's fields in place of the results, as View shows them.
            auto *city = s.find<QLineEdit>(QStringLiteral("txtCustInfo_5"));
            if (!city->isVisible())
                s.find<QPushButton>(QStringLiteral("cmdView"))->click();
            city->clear();
            s.uncover(city);
            QVERIFY(s.clickOn(city));
            QVERIFY2(s.type("ABC"), "the frame has the keyboard");
            QCOMPARE(city->text(), QStringLiteral("ABC"));
        } else {
            // The line at the top of the list as it shows, and the one below
            // it; a click on a line chooses it, without opening its result
            // information.
            s.find<QCheckBox>(QStringLiteral("chkConfViewFeature_0"))->setChecked(false);
            auto *list = s.find<QTableView>(QStringLiteral("lvwResults"));
            const QModelIndex top = list->indexAt(QPoint(1, 1));
            QVERIFY(top.isValid() && top.row() + 1 < list->model()->rowCount());
            const QRect line = list->visualRect(top);
            s.uncover(list->viewport(), line);
            QVERIFY(s.clickOn(list->viewport(), line));
            QCOMPARE(list->currentIndex().row(), top.row());
            QVERIFY2(s.press(Qt::Key_Down), "the frame has the keyboard");
            QCOMPARE(list->currentIndex().row(), top.row() + 1);
        }
        // The banner waits for the operator.
        QVERIFY(s.banner().isLoaded());
        QVERIFY(s.banner().isVisible());
    }

    void startTestClosesTheLastRunsBanner_data()
    {
        QTest::addColumn<QStyle::SubControl>("button");
        QTest::newRow("restored") << QStyle::SC_MdiNormalButton;
        QTest::newRow("minimised") << QStyle::SC_MdiMinButton;
    }
    void startTestClosesTheLastRunsBanner()
    {
        QFETCH(QStyle::SubControl, button);
        Station s({.machineIni = withBanner()});
        QVERIFY(s.showFramed());
        s.bannerLeftBy(button);
        if (QTest::currentTestFailed())
            return;

        bool looked = false;
        bool bannerUp = true;
        s.atFirstPrompt = [&] {
            looked = true;
            bannerUp = s.banner().isLoaded() || s.banner().isVisible();
        };
        s.runPlan();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(looked);
        QVERIFY2(!bannerUp, "the last run's banner over the new run's first prompt");
        // The new run's own verdict, maximised as ever.
        QVERIFY(s.banner().isVisible());
        QVERIFY(s.banner().isMaximized());
    }

    void aPreviewClosedFromAMaximisedFrameLeavesItMaximised()
    {
        Station s({.machineIni = "[Exec]\nEnableMaxButton=1\n"});
        QVERIFY(s.showFramed());
        s.runPlan();
        if (QTest::currentTestFailed())
            return;
        const QRect normal = s.frame.geometry();
        const auto isNormal = [&] { return !s.frame.isMaximized() && s.frame.geometry() == normal; };
        const auto normally = [&] {
            return s.where() + QStringLiteral(", normal %1").arg(test::placeText(normal));
        };
        // The maximised place is taken only once the window manager has
        // finished: taken from a place in between, it is never seen again.
        s.frame.showMaximized();
        QVERIFY2(s.settlesWith([&] { return s.fillsFreeArea(); }), qPrintable(s.where()));
        const QRect maximised = s.frame.geometry();
        const auto isMaximised = [&] { return s.frame.isMaximized() && s.frame.geometry() == maximised; };

        s.form.tabs().setCurrentWidget(&s.form.reportTab());
        s.find<QRadioButton>(QStringLiteral("optReportType_1"))->setChecked(true);
        QVERIFY(s.clickOn(s.find(QStringLiteral("cmdPreview"))));
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join(u'\n')));
        VESK_AWAIT(s.banner().isLoaded() && s.banner().hostedPreview() && s.banner().isVisible(),
                   "the preview shown");
        QVERIFY2(s.press(Qt::Key_Escape), "the frame has the keyboard");
        VESK_AWAIT(!s.banner().isLoaded(), "the preview closed");
        QVERIFY(s.form.isVisible());
        QVERIFY(s.frame.isMaximized());
        QVERIFY2(s.settlesWith(isMaximised), qPrintable(s.where()));

        // Each change of the Maximize option leaves the frame as it is,
        // maximised or at its normal place: once the operator has maximised
        // or restored it again, the window manager has taken in every change.
        auto *option = s.find<QCheckBox>(QStringLiteral("chkEnableMaxButton"));
        const auto changeTheOption = [&] {
            for (bool enable : {false, true}) {
                option->setChecked(enable);
                QCOMPARE(s.frame.maxButtonEnabled(), enable);
            }
        };
        for (int round = 1; round <= 3; ++round) {
            changeTheOption();
            s.frame.showNormal();
            QVERIFY2(s.settlesWith(isNormal), qPrintable(normally()));
            changeTheOption();
            s.frame.showMaximized();
            QVERIFY2(s.settlesWith(isMaximised), qPrintable(s.where()));
        }
        s.frame.showNormal();
        QVERIFY2(s.settlesWith(isNormal), qPrintable(normally()));
    }
};

QTEST_MAIN(tst_OperatorsWindow)
#include "tst_OperatorsWindow.moc"
