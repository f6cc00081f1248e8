#include "StationWindow.h"
#include "tests/common/PeerTiming.h"
#include "tests/common/TestFiles.h"

#include "Orvel/testprogram/run/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

using namespace vesk;

// Where the frame opens under a real window manager, which gives it a title
// bar and a border and places it when it is shown, after the program asked:
// the frame comes back where it was left over any number of starts, and the
// whole of it, title bar and status bar included, lies on the screen's free
// area whatever place was saved. The program runs through
// tests/common/with-window-manager.sh (Xvfb with openbox), once per screen size.
namespace {

struct Station : test::StationWindow {
    explicit Station(QByteArray userIni)
        : StationWindow({.userIni = std::move(userIni), .load = true, .strictFind = true})
    {
    }

    // The status bar with its counts, on the screen.
    QRect statusBar() const
    {
        const QStatusBar *bar = frame.statusBar();
        return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
    // Closed as the operator closes it: the exit question's Yes, the settings saved.
    QByteArray closeAndKeepUserSettings()
    {
        if (!frame.close())
            return {};
        return test::readFile(settings.userPath());
    }
};

QByteArray savedPlace(int left, int top, const QByteArray &more = {})
{
    return "[Exec]\nFormLeft=" + QByteArray::number(pixelsToTwips(left)) +
           "\nFormTop=" + QByteArray::number(pixelsToTwips(top)) + '\n' + more;
}

} // namespace

class tst_WindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Offscreen a frame has no decorations, and what they change cannot show.
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run through tests/common/with-window-manager.sh, under a window manager");
        qInfo("screen %s", qgetenv("VESK_SCREEN_SIZE").constData());
    }

    void aFrameComesBackWhereItWasLeft()
    {
        const QPoint left(61, 47);
        QByteArray userIni = savedPlace(left.x(), left.y());
        QRect first;
        for (int start = 1; start <= 5; ++start) {
            Station s(userIni);
            QVERIFY(s.show());
            if (!s.settlesWith([&] { return s.frame.pos() == left; }))
                QFAIL(qPrintable(QStringLiteral("start %1: %2, left at %3,%4")
                                     .arg(start)
                                     .arg(s.where())
                                     .arg(left.x())
                                     .arg(left.y())));
            if (start == 1)
                first = s.frame.frameGeometry();
            QCOMPARE(s.frame.frameGeometry(), first);
            userIni = s.closeAndKeepUserSettings();
            QVERIFY(!userIni.isEmpty());
        }
    }

    void theWholeFrameOpensOnTheScreen_data()
    {
        QTest::addColumn<QByteArray>("userIni");
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("a new station: no user settings at all") << QByteArray();
        QTest::newRow("off the right edge") << savedPlace(free.right() + 4000, 100);
        QTest::newRow("off the bottom edge") << savedPlace(100, free.bottom() + 4000);
        QTest::newRow("off the left and top edges") << savedPlace(-4000, -4000);
        // The inside would fit; with the title bar and border the bottom would not.
        QTest::newRow("near the bottom right") << savedPlace(free.right() - 300, free.bottom() - 300);
        QTest::newRow("larger than any screen")
            << QByteArray("[Exec]\nFormLeft=0\nFormTop=0\nFormWidth=3e9\nFormHeight=1e30\n");
        QTest::newRow("a negative size far off")
            << savedPlace(-3000000, 3000000, "FormWidth=-9e9\nFormHeight=-1\n");
    }
    void theWholeFrameOpensOnTheScreen()
    {
        QFETCH(QByteArray, userIni);
        Station s(userIni);
        QVERIFY(s.show());
        QVERIFY2(s.settlesWith([] { return true; }), "the frame shown with its decorations");
        const QRect free = s.available();
        const QSize border = s.frame.frameGeometry().size() - s.frame.size();
        const QSize smallest = s.frame.minimumSize() + border;
        const bool fits = smallest.width() <= free.width() && smallest.height() <= free.height();
        if (!fits)
            qInfo("the frame's minimum does not fit the screen: its top left corner is held on it");
        const auto placed = [&] {
            const QRect outer = s.frame.frameGeometry();
            return fits ? free.contains(outer) && free.contains(s.statusBar())
                        : free.contains(outer.topLeft());
        };
        QVERIFY2(s.settlesWith(placed), qPrintable(s.where()));
    }
};

QTEST_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
