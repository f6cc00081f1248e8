/*
 * Tests how ShowPicture places a picture in its layout area and how DrawPicture drives the
 * PictureView it is bound to. The placement tests give picture sizes in pixels and expected
 * rectangles in twips, and accept results within one pixel. The fake box records its geometry and
 * shown flag, so the tests can check three things: the order in which DrawPicture places and shows
 * it, that a load error leaves it hidden, and that an unbound view raises ObjectNotSet.
 */
#include "Orvel/testprogram/run/DisplayErrors.h"
#include "Orvel/testprogram/run/PictureView.h"
#include "Orvel/testprogram/run/ShowPicture.h"

#include <QtTest>

using namespace vesk;

namespace {
// Records geometry and visibility instead of drawing; setBoxGeometry copies the current shown flag
// into shownWhenPlaced, and a later setShown keeps that copy only when it hides the box.
class FakePictureBox : public PictureView {
public:
    void setShown(bool value) override
    {
        shown = value;
        shownWhenPlaced = shownWhenPlaced && !value;
    }
    QSize loadPicture(const QString &path) override
    {
        // An empty path stands for a missing file, so the missing-file test needs no file system.
        if (path.isEmpty())
            throw DisplayErrors::fileNotFound(path);
        return pictureSize;
    }
    void setBoxGeometry(const QRect &value) override
    {
        geometry = value;
        shownWhenPlaced = shown;
    }

    QSize pictureSize;
    QRect geometry;
    // Starts shown, so the missing-file test sees a hidden box only if DrawPicture hid it.
    bool shown = true;
    bool shownWhenPlaced = false;
};

// Converts twips to pixels at 15 twips per pixel, rounded: 2000 twips gives 133.3, so 133 pixels.
int pixels(double twips) { return qRound(twips / 15.0); }
} // namespace

class tst_ShowPicture : public QObject {
    Q_OBJECT

private slots:
    // From the rows, the area spans 3000 to 11000 twips across and 600 to 4815 down, with its
    // centre at (7000, 2707.5); a picture larger than the area is clamped in that direction only.
    void placement_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("expectedTwips");

        // Sizes in pixels; the expectation in twips as the layout states it.
        QTest::newRow("small: centred")
            << QSize(pixels(2000), pixels(1000)) << QRectF(6000, 2207.5, 2000, 1000);
        // 10000 twips is clamped to the area's 8000 width at left 3000, and the 3000 height is
        // centred: 2707.5 - 1500 = 1207.5.
        QTest::newRow("wide: clamped and centred vertically")
            << QSize(pixels(10000), pixels(3000)) << QRectF(3000, 1207.5, 8000, 3000);
        // 100 pixels is 1500 twips, centred at 7000 - 750; the 3000-pixel height is clamped to
        // 4215 without narrowing the width.
        QTest::newRow("tall and narrow: clamped and centred across")
            << QSize(100, 3000) << QRectF(7000 - 750, 600, 1500, 4215);
        QTest::newRow("exactly the area: at the corner")
            << QSize(pixels(8000), pixels(4215)) << QRectF(3000, 600, 8000, 4215);
        // Beyond 2,184 pixels a twips size no longer fits a 16-bit integer.
        QTest::newRow("larger than 2,184 pixels both ways")
            << QSize(3000, 2500) << QRectF(3000, 600, 8000, 4215);
        // 2184 × 15 = 32760 still fits in 32767, but 4000 pixels does not; only the width is
        // clamped, and 60 pixels (900 twips) is centred at 2707.5 - 450.
        QTest::newRow("larger than 2,184 pixels one way")
            << QSize(4000, 60) << QRectF(3000, 2707.5 - 450, 8000, 900);
        // A zero-size picture gives a zero-size rectangle at the area's centre.
        QTest::newRow("empty picture: at the centre") << QSize(0, 0) << QRectF(7000, 2707.5, 0, 0);
    }

    void placement()
    {
        QFETCH(QSize, picture);
        QFETCH(QRectF, expectedTwips);
        // The result is in whole pixels, so it is checked within one pixel: 2207.5 twips divided
        // by 15 is 147.17.
        const QRect placed = ShowPicture::placement(picture);
        // Whole pixels: within one pixel of the exact twips position.
        QVERIFY2(qAbs(placed.left() - expectedTwips.left() / 15) <= 1,
                 qPrintable(QString::number(placed.left())));
        QVERIFY2(qAbs(placed.top() - expectedTwips.top() / 15) <= 1,
                 qPrintable(QString::number(placed.top())));
        QVERIFY2(qAbs(placed.width() - expectedTwips.width() / 15) <= 1,
                 qPrintable(QString::number(placed.width())));
        QVERIFY2(qAbs(placed.height() - expectedTwips.height() / 15) <= 1,
                 qPrintable(QString::number(placed.height())));
    }

    // Uses a picture larger than the area, so the geometry must be the clamped placement of the
    // size the box reported when it loaded.
    void drawPicturePlacesBeforeShowing()
    {
        FakePictureBox box;
        box.pictureSize = QSize(3000, 2500);
        ShowPicture picture;
        picture.setPicBox(&box);
        picture.DrawPicture(QStringLiteral("big.png"));
        QCOMPARE(box.geometry, ShowPicture::placement(box.pictureSize));
        QVERIFY(!box.shownWhenPlaced);
        QVERIFY(box.shown);
        QVERIFY(picture.Visible());
    }

    // Expects the fake box's error to reach the caller as an AppError, with both the box and the
    // picture left not visible.
    void drawPictureOfAMissingFileLeavesTheBoxHidden()
    {
        FakePictureBox box;
        ShowPicture picture;
        picture.setPicBox(&box);
        QVERIFY_THROWS_EXCEPTION(AppError, picture.DrawPicture(QString()));
        QVERIFY(!box.shown);
        QVERIFY(!picture.Visible());
    }

    // No view is bound, so asking to show one raises ObjectNotSet and Visible stays false.
    void unboundBoxRaises()
    {
        ShowPicture picture;
        try {
            picture.setVisible(true);
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), DisplayErrors::ObjectNotSet);
        }
        QVERIFY(!picture.Visible());
    }
};

// Runs without a GUI because the only view is the fake box.
QTEST_GUILESS_MAIN(tst_ShowPicture)
#include "tst_ShowPicture.moc"
