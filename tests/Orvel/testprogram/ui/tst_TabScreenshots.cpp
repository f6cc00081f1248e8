#include "StationWindow.h"

#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "common/ScriptedDialogs.h"

#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace vesk;

// Shows the started window at 1280x800 and writes a picture of each tab (and
// of each configuration group) under the build tree, for a person to look at.
// Nothing is compared with the pictures.
class tst_TabScreenshots : public QObject {
    Q_OBJECT
private slots:
    void writeEachTab()
    {
        test::StationWindow station;
        QVERIFY(station.load());
        QVERIFY(station.show());
        frmMDIVesk &frame = station.frame;

        const QDir out(QStringLiteral(VESK_SCREENSHOT_DIR));
        QVERIFY(out.mkpath(QStringLiteral(".")));
        QTabWidget &tabs = frame.mainForm().tabs();
        const auto save = [&](const QString &name) {
            QCoreApplication::processEvents();
            const QString path = out.filePath(name + QStringLiteral(".png"));
            QVERIFY2(frame.grab().save(path), qPrintable(path));
        };
        // First as a new station opens it: the saved (default) size, grown to what the tabs need.
        save(QStringLiteral("first_start"));
        frame.resize(1280, 800);
        for (int k = 0; k < tabs.count(); ++k) {
            tabs.setCurrentIndex(k);
            save(QStringLiteral("tab_%1").arg(k));
        }

        // The report tab's advanced search and the configuration groups share
        // their places with others; each gets its own picture.
        tabs.setCurrentIndex(1);
        frame.findChild<QRadioButton *>("optSearchType_2")->setChecked(true);
        save(QStringLiteral("tab_1_advanced"));

        // Each configuration group as the operator reaches it: chosen in the category list.
        tabs.setCurrentIndex(5);
        auto *categories = frame.findChild<QListWidget *>("lstConfigs");
        QVERIFY(categories && categories->count() > 0);
        for (int row = 0; row < categories->count(); ++row) {
            categories->setCurrentRow(row);
            save(QStringLiteral("tab_5_group_%1").arg(row));
        }

        tabs.setCurrentIndex(0);
        frame.findChild<QWidget *>("fraUserInfo")->hide();
        frame.findChild<QWidget *>("lvwResults")->show();
        save(QStringLiteral("tab_0_results"));
        frame.findChild<QWidget *>("lvwResults")->hide();
        frame.findChild<QWidget *>("fraMedia")->show();
        save(QStringLiteral("tab_0_media"));
    }

    // The plan grids at the size a new user's window opens with, a plan chosen.
    void writePlanGridsAtTheFirstSize()
    {
        test::StationWindow station({.machineIni = "[Exec]\nCurrentTestPlan=CDMA Quick Check\n"});
        QVERIFY(station.load());
        QVERIFY(station.show());
        const QDir out(QStringLiteral(VESK_SCREENSHOT_DIR));
        QVERIFY(out.mkpath(QStringLiteral(".")));
        QTabWidget &tabs = station.frame.mainForm().tabs();
        for (int k : {3, 4}) {
            tabs.setCurrentIndex(k);
            QCoreApplication::processEvents();
            const QString path = out.filePath(QStringLiteral("first_size_tab_%1.png").arg(k));
            QVERIFY2(station.frame.grab().save(path), qPrintable(path));
        }
    }
};

QTEST_MAIN(tst_TabScreenshots)
#include "tst_TabScreenshots.moc"
