#include "StationWindow.h"
#include "tests/common/PeerTiming.h"

#include "Orvel/testprogram/run/Twips.h"
#include "Orvel/testprogram/run/widgets/frmViewResults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace vesk;

// The frame and the main form keep a size the operator can work in: the main
// form fills the frame again after whatever covered it, the frame is never
// smaller than its tabs need, and a saved place never puts it off the screen.
namespace {

struct Station : test::StationWindow {
    explicit Station(Options options = {}) : StationWindow(withLoad(std::move(options))) {}

    static Options withLoad(Options options)
    {
        options.load = true;
        options.strictFind = true;
        return options;
    }
    QMdiArea *area() const { return find<QMdiArea>(QStringLiteral("mdiArea")); }
    // The main form's sub-window fills the area, maximised.
    bool mainFormFillsTheArea() const
    {
        const QMdiSubWindow *window = frame.mainFormWindow();
        return window->isMaximized() && window->geometry() == area()->viewport()->rect() &&
               form.geometry() == window->contentsRect();
    }
    // The whole of a control lies inside the frame's area.
    bool insideTheWindow(const QWidget *control) const
    {
        const QRect shown(control->mapTo(area()->viewport(), QPoint(0, 0)), control->size());
        return area()->viewport()->rect().contains(shown);
    }
    // The Configuration tab's failure-codes page, as the operator opens it.
    void openFailureCodes()
    {
        form.tabs().setCurrentIndex(5);
        auto *categories = find<QListWidget>(QStringLiteral("lstConfigs"));
        const auto items = categories->findItems(text(11008), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        categories->setCurrentItem(items.first());
    }
    // The labels, fields and buttons shown that the operator cannot see
    // whole at the frame's present size: cut by the edge of anything around
    // them, or a caption narrower than its text.
    QStringList cutOff() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList cut;
        for (QWidget *control : form.findChildren<QWidget *>()) {
            const bool captioned =
                qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control);
            if (!control->isVisible() ||
                !(captioned || qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control)))
                continue;
            const auto *label = qobject_cast<QLabel *>(control);
            bool whole = !captioned || (label && label->wordWrap()) ||
                         control->width() >= control->minimumSizeHint().width();
            for (QWidget *outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
                // A list or grid scrolls what it holds.
                if (qobject_cast<QAbstractItemView *>(outer))
                    break;
                whole = whole &&
                        outer->rect().contains(QRect(control->mapTo(outer, QPoint(0, 0)), control->size()));
                if (outer == &frame)
                    break;
            }
            if (!whole)
                cut.append(control->objectName());
        }
        return cut;
    }
    QVariant userSetting(const QString &key) const
    {
        return QSettings(settings.userPath(), QSettings::IniFormat).value(QStringLiteral("Exec/") + key);
    }
};

} // namespace

class tst_WindowGeometry : public QObject {
    Q_OBJECT
private slots:
    void theMainFormFillsTheAreaAfterTheBannerAndThePreview()
    {
        Station s;
        QVERIFY(s.show());
        QVERIFY(s.mainFormFillsTheArea());
        auto *results = s.frame.findChild<frmViewResults *>();
        QVERIFY(results);

        results->showBanner(true);
        QVERIFY(results->isVisible());
        QTest::keyClick(results, Qt::Key_Space);
        VESK_AWAIT(s.mainFormFillsTheArea(), "the main form maximised after the banner");

        // The report preview hides the main form and puts it back when it closes.
        s.form.hide();
        results->hostPreview(new QLabel(QStringLiteral("a report")));
        QVERIFY(results->isVisible());
        results->close();
        VESK_AWAIT(s.mainFormFillsTheArea(), "the main form maximised after the preview");
        QVERIFY(s.form.isVisible());

        s.openFailureCodes();
        QVERIFY(s.insideTheWindow(s.find(QStringLiteral("cmdSaveFailureCodes"))));
    }

    // The banner's own restore and minimise buttons leave the main form as
    // it was: filling the area, behind the banner, whatever the banner's state.
    void theBannersButtonsLeaveTheMainFormFillingTheArea_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("restored") << false;
        QTest::newRow("minimised") << true;
    }
    void theBannersButtonsLeaveTheMainFormFillingTheArea()
    {
        QFETCH(bool, minimise);
        Station s;
        QVERIFY(s.show());
        const QRect frame = s.frame.geometry();
        auto *banner = s.frame.findChild<frmViewResults *>();
        banner->showBanner(false);

        if (minimise)
            banner->showMinimized();
        else
            banner->showNormal();
        VESK_AWAIT(s.mainFormFillsTheArea(), "the main form filling the area beside the banner");
        QVERIFY(banner->isVisible());
        QCOMPARE(minimise, banner->isMinimized());
        // The banner stays in front, where its buttons are.
        QCOMPARE(s.area()->activeSubWindow(), banner);
        QVERIFY(s.area()->viewport()->childAt(banner->geometry().center()) != s.frame.mainFormWindow());

        banner->showMaximized();
        QVERIFY(banner->isMaximized());
        QTest::keyClick(banner, Qt::Key_Space);
        VESK_AWAIT(s.mainFormFillsTheArea(), "the main form maximised after the banner");
        QCOMPARE(s.frame.geometry(), frame);
    }

    void aPictureLeavesTheFormInItsArea()
    {
        Station s({.prepare = [](test::StationCopy &files, ScriptedDialogs &) {
            QVERIFY(files.copyBuiltFolder(QStringLiteral("Media")));
        }});
        QVERIFY(s.show());
        s.find<QPushButton>(QStringLiteral("cmdViewMedia"))->click();
        auto *media = s.find<QTreeWidget>(QStringLiteral("lstMedia"));
        const auto pictures = media->findItems(QStringLiteral(".bmp"), Qt::MatchEndsWith);
        QVERIFY(!pictures.isEmpty());
        emit media->itemClicked(pictures.first(), 0);
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));

        // The picture fits its place, whole and in proportion, and the panel's
        // Return stays in reach.
        auto *picture = s.find<QLabel>(QStringLiteral("picConnections"));
        VESK_AWAIT(picture->isVisible(), "the picture shown");
        QCoreApplication::processEvents();
        const QSize shown = picture->pixmap().size();
        QVERIFY2(shown.width() <= picture->width() && shown.height() <= picture->height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(picture->width())
                                .arg(picture->height())));
        QVERIFY(qAbs(shown.width() * 300 - shown.height() * 480) <= 480); // the picture is 480x300
        QVERIFY(s.mainFormFillsTheArea());
        QVERIFY(s.insideTheWindow(s.find(QStringLiteral("cmdMediaReturn"))));
        // A picture of the panel at the size a new station opens with, for a person to look at.
        QVERIFY(QDir().mkpath(QStringLiteral(VESK_SCREENSHOT_DIR)));
        QVERIFY(s.frame.grab().save(QStringLiteral(VESK_SCREENSHOT_DIR "/first_size_media_picture.png")));

        s.find<QPushButton>(QStringLiteral("cmdMediaReturn"))->click();
        QVERIFY(s.mainFormFillsTheArea());
        s.openFailureCodes();
        QVERIFY(s.insideTheWindow(s.find(QStringLiteral("cmdSaveFailureCodes"))));
    }

    // A new user on a station that has a current plan: the frame opens no
    // smaller than its tabs need, and that size is what is saved.
    void aNewUserGetsTheWholeForm()
    {
        Station s({.machineIni = "[Exec]\nCurrentTestPlan=CDMA Quick Check\n"});
        QVERIFY(s.show());
        const QSize needed = s.frame.minimumSizeHint();
        QVERIFY2(s.frame.width() >= needed.width() && s.frame.height() >= needed.height(),
                 qPrintable(QStringLiteral("%1x%2 for %3x%4")
                                .arg(s.frame.width())
                                .arg(s.frame.height())
                                .arg(needed.width())
                                .arg(needed.height())));
        // Every label of the customer's details shows its whole caption.
        for (const QLabel *label : s.find(QStringLiteral("fraUserInfo"))->findChildren<QLabel *>()) {
            if (label->isVisible())
                QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));
        }
        // Nothing smaller can be made of it, and nothing smaller is saved.
        s.frame.resize(200, 100);
        QVERIFY(s.frame.width() >= needed.width());
        // At its smallest the operator still sees every label, field and
        // button of every tab (and every group of the Configuration tab) whole.
        for (int tab = 0; tab < s.form.tabs().count(); ++tab) {
            s.form.tabs().setCurrentIndex(tab);
            auto *groups = tab == 5 ? s.find<QListWidget>(QStringLiteral("lstConfigs")) : nullptr;
            for (int group = 0; group < (groups ? groups->count() : 1); ++group) {
                if (groups)
                    groups->setCurrentRow(group);
                const QStringList cut = s.cutOff();
                QVERIFY2(cut.isEmpty(), qPrintable(s.form.tabs().tabText(tab) + QStringLiteral(": ") +
                                                   cut.join(QStringLiteral(", "))));
            }
        }
        s.form.SaveSettings();
        QVERIFY(s.userSetting(QStringLiteral("FormWidth")).toDouble() >= pixelsToTwips(needed.width()));
        QVERIFY(s.userSetting(QStringLiteral("FormHeight")).toDouble() >= pixelsToTwips(needed.height()));
    }

    void aSavedPlaceIsKeptOnTheScreen_data()
    {
        QTest::addColumn<QByteArray>("userIni");
        QTest::newRow("far right and down") << QByteArray("[Exec]\nFormLeft=3000000\nFormTop=3000000\n");
        QTest::newRow("far left and up") << QByteArray("[Exec]\nFormLeft=-3000000\nFormTop=-3000000\n");
        QTest::newRow("larger than any screen")
            << QByteArray("[Exec]\nFormLeft=0\nFormTop=0\nFormWidth=3e9\nFormHeight=1e30\n");
    }
    void aSavedPlaceIsKeptOnTheScreen()
    {
        QFETCH(QByteArray, userIni);
        Station s({.userIni = userIni});
        QVERIFY(s.show());
        const QRect available = s.frame.screen()->availableGeometry();
        // With its border and title bar.
        const QRect placed = s.frame.frameGeometry();
        QVERIFY2(available.contains(placed.topLeft()),
                 qPrintable(QStringLiteral("at %1,%2").arg(placed.x()).arg(placed.y())));
        // Wholly on the screen as far as its minimum size lets it.
        const QSize border = placed.size() - s.frame.size();
        if (s.frame.minimumWidth() + border.width() <= available.width())
            QVERIFY(placed.right() <= available.right());
        if (s.frame.minimumHeight() + border.height() <= available.height())
            QVERIFY(placed.bottom() <= available.bottom());
    }
};

QTEST_MAIN(tst_WindowGeometry)
#include "tst_WindowGeometry.moc"
