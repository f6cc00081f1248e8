#include "ProgramOnStation.h"

#include "Orvel/testprogram/ui/CommandLine.h"
#include "Orvel/testprogram/ui/VeskApplication.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace vesk;
using Command = CommandLine::Command;
using Value = CommandLine::Value;

Q_DECLARE_METATYPE(Command)

namespace {

// A value Qt can take for one of its options here: the platform and display
// in use, a folder that exists, a style it has; any text for the others.
QString valueFor(const QString &option)
{
    if (option == QLatin1String("platform"))
        return qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    if (option == QLatin1String("display"))
        return qEnvironmentVariable("DISPLAY", QStringLiteral(":0"));
    if (option == QLatin1String("platformpluginpath"))
        return QDir::tempPath();
    if (option == QLatin1String("qwindowgeometry") || option == QLatin1String("geometry"))
        return QStringLiteral("200x100+10+10");
    if (option.startsWith(QLatin1String("style")))
        return QStringLiteral("fusion");
    if (option.startsWith(QLatin1String("qmljsdebugger")))
        return QStringLiteral("port:1234");
    return QStringLiteral("Counter-2");
}

// The arguments an application object made from `arguments` (its own path
// first) leaves, as it tells them.
QStringList leftByTheApplicationObject(const QStringList &arguments, bool *x11)
{
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = int(bytes.size());
    const VeskApplication application(argc, argv.data());
    *x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return QCoreApplication::arguments();
}

} // namespace

class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    // What each command line asks: the station's window, the help, a secret
    // command, or a refusal naming the first thing the program does not
    // know, an empty argument too. Qt's options are let through with their
    // values as Qt takes them, with one dash or two, so a value is never
    // taken for an argument of ours; before the application object exists,
    // those only the X11 platform takes are let through as well.
    void whatTheCommandLineAsks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("named"); // what a refusal names
        QTest::newRow("nothing") << QStringList{} << Command::OpenStation << QString();
        QTest::newRow("--help") << QStringList{"--help"} << Command::ShowHelp << QString();
        QTest::newRow("-h beside an unknown option")
            << QStringList{"--bogus", "-h"} << Command::ShowHelp << QString();
        QTest::newRow("--set-master-password")
            << QStringList{"--set-master-password"} << Command::SetSecret << QString();
        QTest::newRow("--set-access-code")
            << QStringList{"--set-access-code"} << Command::SetSecret << QString();
        QTest::newRow("Qt options with values")
            << QStringList{"-platform", "offscreen", "--style",       "fusion",
                           "-display",  ":1",        "-qwindowtitle", "--bogus"}
            << Command::OpenStation << QString();
        QTest::newRow("Qt options without values")
            << QStringList{"-reverse", "--widgetcount", "-nograb", "-testability"} << Command::OpenStation
            << QString();
        QTest::newRow("Qt options with attached values")
            << QStringList{"-style=fusion", "--stylesheet=a.qss", "-qmljsdebugger=port:1234"}
            << Command::OpenStation << QString();
        QTest::newRow("-qmljsdebugger with its value after it")
            << QStringList{"-qmljsdebugger", "port:1234"} << Command::OpenStation << QString();
        QTest::newRow("a Qt option's value looks like ours")
            << QStringList{"-qwindowtitle", "--set-access-code"} << Command::OpenStation << QString();
        QTest::newRow("a secret command with Qt options")
            << QStringList{"-platform", "offscreen", "--set-access-code"} << Command::SetSecret << QString();
        QTest::newRow("-platform last, with no value (Qt takes it alone)")
            << QStringList{"-platform"} << Command::OpenStation << QString();
        QTest::newRow("-style last, with no value (Qt leaves it)")
            << QStringList{"-style"} << Command::Refuse << "unknown option '-style'";
        QTest::newRow("-sync, which Qt 6 does not take")
            << QStringList{"-sync"} << Command::Refuse << "unknown option '-sync'";
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << Command::Refuse << "unknown option '--bogus'";
        QTest::newRow("mistyped secret command") << QStringList{"--set-master-pasword"} << Command::Refuse
                                                 << "unknown option '--set-master-pasword'";
        QTest::newRow("a secret command and an unknown option")
            << QStringList{"--set-master-password", "--bogus"} << Command::Refuse
            << "unknown option '--bogus'";
        QTest::newRow("a Qt option's name inside a longer one")
            << QStringList{"-platforms"} << Command::Refuse << "unknown option '-platforms'";
        QTest::newRow("a value Qt does not take attached")
            << QStringList{"-platform=offscreen"} << Command::Refuse
            << "unknown option '-platform=offscreen'";
        QTest::newRow("three dashes")
            << QStringList{"---reverse"} << Command::Refuse << "unknown option '---reverse'";
        QTest::newRow("an argument") << QStringList{"Orvel.mdb"} << Command::Refuse
                                     << "unexpected argument 'Orvel.mdb'";
        QTest::newRow("an empty argument") << QStringList{""} << Command::Refuse << "unexpected argument ''";
        QTest::newRow("an empty argument beside a secret command")
            << QStringList{"--set-access-code", ""} << Command::Refuse << "unexpected argument ''";
        QTest::newRow("a lone dash") << QStringList{"-"} << Command::Refuse << "unknown option '-'";
        QTest::newRow("the first of two is named")
            << QStringList{"first", "--second"} << Command::Refuse << "unexpected argument 'first'";
    }
    void whatTheCommandLineAsks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Command, command);
        QFETCH(QString, named);
        const CommandLine line(QStringList{QStringLiteral("/opt/station/vesk")} + arguments);
        QCOMPARE(line.command(), command);
        if (command == Command::Refuse) {
            QVERIFY2(line.refusal().startsWith(QStringLiteral("vesk: ") + named + QLatin1Char('.')),
                     qPrintable(line.refusal()));
            QVERIFY2(line.refusal().contains(QLatin1String("'vesk --help'")), qPrintable(line.refusal()));
        } else {
            QVERIFY(line.refusal().isEmpty());
        }
    }

    // What the application object left is judged again with no option of
    // Qt's let through: one it did not take where the program runs (an X11
    // option on another platform) is refused like an unknown one.
    void whatQtLeftIsJudgedAgain_data()
    {
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<Command>("command");
        QTest::newRow("nothing") << QStringList{} << Command::OpenStation;
        QTest::newRow("a secret command") << QStringList{"--set-access-code"} << Command::SetSecret;
        QTest::newRow("an X11 option left") << QStringList{"-display", ":1"} << Command::Refuse;
        QTest::newRow("an X11 option left beside a secret command")
            << QStringList{"-title", "--set-access-code"} << Command::Refuse;
    }
    void whatQtLeftIsJudgedAgain()
    {
        QFETCH(QStringList, left);
        QFETCH(Command, command);
        const CommandLine line = CommandLine::leftByQt(QStringList{QStringLiteral("vesk")} + left);
        QCOMPARE(line.command(), command);
        if (command == Command::Refuse)
            QVERIFY2(line.refusal().startsWith(QStringLiteral("vesk: unknown option '") + left.constFirst()),
                     qPrintable(line.refusal()));
    }

    // The options the program lets through for Qt are those Qt's application
    // object takes, as that object itself tells by what it leaves: each
    // option with its value, with two dashes, and last with no value; an
    // option Qt does not take and one a part of Qt takes before another
    // sees it. Run offscreen, and on an X11 display (tst_CommandLine_x11),
    // where the X11 options are taken too.
    void theApplicationObjectTakesWhatTheListSays_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList marker{QStringLiteral("--set-access-code")};
        for (const CommandLine::QtOption &option : CommandLine::qtOptions()) {
            const QString name = QString::fromLatin1(option.name);
            if (option.value == Value::Attached) {
                const QString withValue = u'-' + name + valueFor(name.chopped(1));
                QTest::addRow("-%s", option.name) << QStringList{withValue} + marker;
                QTest::addRow("-%s, two dashes", option.name) << QStringList{u'-' + withValue} + marker;
                continue;
            }
            QStringList withValue{u'-' + name};
            if (option.value != Value::None)
                withValue << valueFor(name);
            QTest::addRow("-%s", option.name) << withValue + marker;
            withValue.first().prepend(u'-');
            QTest::addRow("--%s", option.name) << withValue + marker;
            QTest::addRow("-%s last", option.name) << QStringList{u'-' + name};
        }
        QTest::newRow("-sync") << QStringList{"-sync"} + marker;
        QTest::newRow("-platform=") << QStringList{"-platform=" + valueFor(QStringLiteral("platform"))};
        QTest::newRow("three dashes") << QStringList{"---reverse"};
        QTest::newRow("an empty argument and a lone dash") << QStringList{"", "-", "--"};
        QTest::newRow("-session before -platform and its value")
            << QStringList{"-session", "-platform", valueFor(QStringLiteral("platform"))};
        QTest::newRow("-style before -reverse") << QStringList{"-style", "-reverse", "-widgetcount"};
    }
    void theApplicationObjectTakesWhatTheListSays()
    {
        QFETCH(QStringList, arguments);
        const QStringList line = QStringList{QStringLiteral("tst_CommandLine")} + arguments;
        bool x11 = false;
        const QStringList left = leftByTheApplicationObject(line, &x11);
        QCOMPARE(CommandLine::withoutQtOptions(line, x11), left);
    }

    // The program itself: with options that Qt takes, the station's window
    // opens (its databases are opened and it runs on); with an empty
    // argument, or an X11 option where the platform is another, it ends
    // with exit code 2 and a message on the standard error, having opened
    // nothing of the station.
    void theProgramWithItsArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refused"); // empty: the window opens
        QTest::newRow("-qmljsdebugger and its value")
            << QStringList{"-qmljsdebugger", "port:1234"} << QString();
        QTest::newRow("Qt's options with values and without")
            << QStringList{"--reverse", "-style", "fusion", "-qwindowtitle", "Counter 2", "-session", "s_1"}
            << QString();
        QTest::newRow("an empty argument") << QStringList{""} << "vesk: unexpected argument ''";
        QTest::newRow("an X11 option offscreen")
            << QStringList{"-platform", "offscreen", "-display", ":1"} << "vesk: unknown option '-display'";
    }
    void theProgramWithItsArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refused);
        test::ProgramStation station;
        test::Program program(arguments);
        if (refused.isEmpty()) {
            VESK_AWAIT(station.startUpReachedTheDatabases() ||
                           program.process.state() == QProcess::NotRunning,
                       "the program's databases, or its end");
            QVERIFY2(program.process.state() == QProcess::Running, qPrintable(program.errors()));
            return;
        }
        QVERIFY2(program.ends(), "the program did not end");
        const QString told = program.errors();
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.process.exitCode() == 2, qPrintable(told));
        QVERIFY2(told.contains(refused), qPrintable(told));
        QCOMPARE(station.watch.take(), QStringList());
        QVERIFY(!QFile::exists(
            QFileInfo(station.settings.machinePath()).dir().filePath("OrvelVesk.station.lock")));
    }
};

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
