#include "tests/Orvel/testprogram/data/SettingsFixture.h"

#include "Orvel/testprogram/ui/HelpWindow.h"
#include "Orvel/testprogram/ui/VeskHelp.h"
#include "Orvel/testprogram/ui/frmAbout.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/AppError.h"
#include "common/ScriptedDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace vesk;

namespace {

QString text(int id)
{
    static const Lexdeck catalogue;
    return catalogue.LxdLoadString(id);
}

QString label(const QWidget &form, const char *name)
{
    return form.findChild<QLabel *>(QLatin1String(name))->text();
}

// A station folder with its program in TestProgram/bin.
struct Station {
    QTemporaryDir root;
    QString programDir() const { return root.filePath(QStringLiteral("TestProgram/bin")); }
    void addHelp(const QByteArray &html)
    {
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Help")));
        QFile file(root.filePath(QStringLiteral("Help/VeskHelp.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
};

} // namespace

class tst_frmAbout : public QObject {
    Q_OBJECT

private slots:
    void theLabelsDescribeTheProgram()
    {
        ScriptedDialogs dialogs;
        const AppInfo info = AppInfo::program();
        frmAbout about(info, QString(), dialogs, &text);

        QCOMPARE(label(about, "lblVersion"), text(20603) + u' ' + QStringLiteral(VESK_PROJECT_VERSION));
        QCOMPARE(label(about, "lblTitle"), text(20602) + QStringLiteral(" VeSK"));
        QCOMPARE(label(about, "lblDescription"), text(20605) + u' ' + info.Comments);
        QCOMPARE(label(about, "lblCopyright"), info.LegalCopyright);
        QVERIFY(!info.Comments.isEmpty() && !info.LegalCopyright.isEmpty());
        QCOMPARE(about.windowTitle(), text(20601));
        QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(), text(20606));
        QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->text(), text(20607));

        about.show();
        QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void theVersionIsWrittenAsItsThreeNumbers()
    {
        ScriptedDialogs dialogs;
        AppInfo info;
        info.Major = 2;
        info.Minor = 10;
        info.Revision = 7;
        frmAbout about(info, QString(), dialogs, &text);
        // "Version: " and the blank between: two blanks before the number.
        QCOMPARE(label(about, "lblVersion"), QStringLiteral("Version:  2.10.7"));
    }

    void systemInformationStartsTheConfiguredTool_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("launchWorks");
        QTest::addColumn<bool>("started");

        QTest::newRow("a program") << "program" << true << true;
        QTest::newRow("nothing configured") << "" << true << false;
        QTest::newRow("no such file") << "missing" << true << false;
        QTest::newRow("a file that is no program") << "text" << true << false;
        QTest::newRow("a folder") << "folder" << true << false;
        QTest::newRow("a program that does not start") << "program" << false << false;
    }

    void systemInformationStartsTheConfiguredTool()
    {
        QFETCH(QString, tool);
        QFETCH(bool, launchWorks);
        QFETCH(bool, started);

        QTemporaryDir dir;
        QString path;
        if (!tool.isEmpty())
            path = dir.filePath(tool);
        if (tool == QLatin1String("program") || tool == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            if (tool == QLatin1String("program"))
                file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        } else if (tool == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(tool));
        }

        ScriptedDialogs dialogs;
        QStringList launched;
        frmAbout about(AppInfo::program(), path, dialogs, &text, nullptr, [&](const QString &program) {
            launched << program;
            return launchWorks;
        });
        QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);

        if (started) {
            QCOMPARE(launched, QStringList{path});
            QVERIFY(dialogs.asked().isEmpty());
        } else {
            QCOMPARE(dialogs.messages(), QStringList{text(13090)});
            QCOMPARE(dialogs.asked().first().title, QString());
            QCOMPARE(dialogs.asked().first().icon, Dialogs::Icon::Information);
        }
    }

    void theToolIsNamedByTheMachineSettings()
    {
        test::SettingsFiles files;
        test::SettingsFiles::write(files.machinePath(), "[Exec]\nSysInfoPath=/usr/bin/hardinfo\n");
        SettingsStore settings(files.files());
        QCOMPARE(frmAbout::SysInfoPath(settings), QStringLiteral("/usr/bin/hardinfo"));
    }

    void helpShowsTheStationsHelpContents()
    {
        Station station;
        station.addHelp(
            "<html><head><title>Station Help</title></head><body><h1>Running a plan</h1></body></html>");
        ScriptedDialogs dialogs;
        HelpWindow window;
        VeskHelp help(dialogs, &text, station.programDir(),
                      [&](const QString &file) { window.showContents(file); });

        QVERIFY(help.mnuVeskHelp_Click(QStringLiteral("VeSK - Demo")));
        QVERIFY(dialogs.asked().isEmpty());
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Station Help"));
        QCOMPARE(window.browser()->source(),
                 QUrl::fromLocalFile(station.root.filePath(QStringLiteral("Help/VeskHelp.html"))));
        QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("Running a plan")));
    }

    void theBuiltStationHasItsHelp()
    {
        QCOMPARE(VeskHelp::HelpFile(QStringLiteral(VESK_BUILT_STATION)),
                 QStringLiteral(VESK_BUILT_STATION "/Help/VeskHelp.html"));
        HelpWindow window;
        window.showContents(VeskHelp::HelpFile(QStringLiteral(VESK_BUILT_STATION)));
        QCOMPARE(window.windowTitle(), QStringLiteral("VeSK Help"));
    }

    void aStationWithoutHelpSaysSo()
    {
        Station station;
        ScriptedDialogs dialogs;
        bool shown = false;
        VeskHelp help(dialogs, &text, station.programDir(), [&](const QString &) { shown = true; });

        QVERIFY(!help.mnuVeskHelp_Click(QStringLiteral("VeSK - Demo")));
        QVERIFY(!shown);
        QCOMPARE(dialogs.messages(), QStringList{text(13029)});
        QCOMPARE(dialogs.asked().first().title, QStringLiteral("VeSK - Demo"));
        QCOMPARE(dialogs.asked().first().icon, Dialogs::Icon::Information);
    }

    void aHelpViewerErrorIsShownAsItIs()
    {
        Station station;
        station.addHelp("<html></html>");
        ScriptedDialogs dialogs;
        VeskHelp help(dialogs, &text, station.programDir(), [](const QString &) {
            throw AppError(53, QStringLiteral("The help cannot be shown."));
        });

        QVERIFY(!help.mnuVeskHelp_Click(QStringLiteral("VeSK")));
        QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("The help cannot be shown.")});
        QCOMPARE(dialogs.asked().first().icon, Dialogs::Icon::Exclamation);
    }
};

QTEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
