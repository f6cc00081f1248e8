#include "common/widgets/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

using namespace vesk;

// The input boxes in which the operator names a plan or a path show their
// whole title under a real window manager, which writes it across the top of
// the frame it puts around the box, beside the box's icon and buttons, and
// cuts what does not fit. Run through tests/common/with-window-manager.sh
// (Xvfb with openbox): offscreen a window has no title bar.
namespace {

// How long the window manager may take to frame and draw a window on a busy machine.
constexpr int FramedWithinMs = 20000;

// The frame's top above the window: its title bar and border, as on the screen.
QImage titleBarOf(const QWidget &window)
{
    const QRect frame = window.windowHandle()->frameGeometry();
    const QRect inside = window.windowHandle()->geometry();
    return window.screen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), inside.y() - frame.y())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The title bar once the window manager has framed the active window and
// drawn its top: two grabs in a row agree.
std::optional<QImage> drawnTitleBar(QWidget &window)
{
    QImage last;
    QImage bar;
    const bool drawn = QTest::qWaitFor(
        [&] {
            // A manager may leave a new window unfocused while another
            // that just closed had the focus: it is asked again.
            if (!window.isActiveWindow()) {
                window.activateWindow();
                return false;
            }
            if (window.windowHandle()->frameGeometry().top() >= window.windowHandle()->geometry().top())
                return false;
            last = std::exchange(bar, titleBarOf(window));
            return !bar.isNull() && bar == last;
        },
        FramedWithinMs);
    return drawn ? std::optional<QImage>(bar) : std::nullopt;
}

// Which pixels of a title bar are drawn on its background: each row's
// background is the colour most of its pixels have (the bar's shading runs
// from top to bottom).
struct Ink {
    int width = 0;
    int height = 0;
    QList<bool> at; // row by row

    explicit Ink(const QImage &bar) : width(bar.width()), height(bar.height()), at(width * height)
    {
        for (int y = 0; y < height; ++y) {
            QHash<QRgb, int> counts;
            for (int x = 0; x < width; ++x)
                ++counts[bar.pixel(x, y)];
            const QRgb background =
                std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                 [](const auto &a, const auto &b) { return a.second < b.second; })
                    ->first;
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = bar.pixel(x, y);
                const int difference = std::abs(qRed(pixel) - qRed(background)) +
                                       std::abs(qGreen(pixel) - qGreen(background)) +
                                       std::abs(qBlue(pixel) - qBlue(background));
                at[y * width + x] = difference > 60;
            }
        }
    }
    bool column(int x) const
    {
        for (int y = 0; y < height; ++y) {
            if (at[y * width + x])
                return true;
        }
        return false;
    }
};

// The columns of a wide title bar that its title takes: the group of inked
// columns nearest the middle, whose letters and words lie closer together
// than the icon and the buttons lie to them.
std::pair<int, int> titleColumns(const Ink &ink)
{
    constexpr int WordGap = 8;
    int middle = ink.width / 2;
    for (int step = 0; step < ink.width / 2 && !ink.column(middle); ++step)
        middle = ink.column(ink.width / 2 - step) ? ink.width / 2 - step : ink.width / 2 + step;
    int left = middle;
    int right = middle;
    for (int gap = 0; left > 0 && gap <= WordGap; --left)
        gap = ink.column(left - 1) ? 0 : gap + 1;
    for (int gap = 0; right < ink.width - 1 && gap <= WordGap; ++right)
        gap = ink.column(right + 1) ? 0 : gap + 1;
    while (!ink.column(left))
        ++left;
    while (!ink.column(right))
        --right;
    return {left, right};
}

// Whether the title drawn at columns [first, last] of `wide` is drawn whole
// somewhere in `bar`: the same pixels inked, but for a few of its edges.
bool holdsTitle(const Ink &bar, const Ink &wide, int first, int last)
{
    const int span = last - first + 1;
    if (bar.height != wide.height || bar.width < span)
        return false;
    int inked = 0;
    for (int y = 0; y < wide.height; ++y)
        for (int x = first; x <= last; ++x)
            inked += wide.at[y * wide.width + x];
    for (int offset = 0; offset + span <= bar.width; ++offset) {
        int differing = 0;
        for (int y = 0; y < wide.height && differing * 50 <= inked; ++y)
            for (int x = 0; x < span; ++x)
                differing += bar.at[y * bar.width + offset + x] != wide.at[y * wide.width + first + x];
        if (differing * 50 <= inked)
            return true;
    }
    return false;
}

void saveScreenshot(const QWidget &window, const QString &name)
{
    QDir().mkpath(QStringLiteral(VESK_SCREENSHOT_DIR));
    const QRect frame = window.windowHandle()->frameGeometry();
    window.screen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QStringLiteral(VESK_SCREENSHOT_DIR "/input-box-%1.png").arg(name));
}

} // namespace

class tst_InputBoxTitle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "run through tests/common/with-window-manager.sh, under a window manager");
    }

    void titleIsWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("copy plan") << "Copy Test Plan"
                                   << "Enter a new Test Plan name";
        QTest::newRow("new plan") << "New Test Plan"
                                  << "Enter a new Test Plan name";
        QTest::newRow("new path") << "New Path"
                                  << "Enter a new path name";
        QTest::newRow("copy path") << "Copy Path"
                                   << "Enter a new path name";
    }

    void titleIsWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, prompt);

        // The title as the window manager draws it with room to spare.
        QDialog wide;
        wide.setWindowTitle(title);
        wide.resize(800, 100);
        wide.show();
        wide.activateWindow();
        const std::optional<QImage> wideBar = drawnTitleBar(wide);
        QVERIFY2(wideBar, "the window manager did not frame a wide window");
        wide.hide();
        const Ink wideInk(*wideBar);
        const auto [first, last] = titleColumns(wideInk);
        QVERIFY(last - first > 10);

        // The input box as the station shows it.
        std::optional<QImage> boxBar;
        QTimer::singleShot(0, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            boxBar = drawnTitleBar(*box);
            // On a busy machine the manager may draw the bar again after two
            // grabs agreed (once the box is focused and settled): the title
            // is given the time a frame takes to show whole.
            if (boxBar) {
                QTest::qWaitFor(
                    [&] {
                        if (holdsTitle(Ink(*boxBar), wideInk, first, last))
                            return true;
                        boxBar = titleBarOf(*box);
                        return false;
                    },
                    FramedWithinMs);
            }
            saveScreenshot(*box, QTest::currentDataTag());
            if (auto *dialog = qobject_cast<QDialog *>(box))
                dialog->reject();
        });
        QtDialogs qtDialogs;
        Dialogs &dialogs = qtDialogs;
        QCOMPARE(dialogs.inputBox(prompt, title), std::nullopt);
        QVERIFY2(boxBar, "the window manager did not frame the input box");
        QVERIFY2(holdsTitle(Ink(*boxBar), wideInk, first, last),
                 qPrintable(QStringLiteral("the title bar of \"%1\" (%2 pixels wide) does not show all of it")
                                .arg(title)
                                .arg(boxBar->width())));
    }
};

QTEST_MAIN(tst_InputBoxTitle)
#include "tst_InputBoxTitle.moc"
