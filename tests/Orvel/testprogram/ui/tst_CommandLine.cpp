#include "Orvel/testprogram/ui/CommandLine.h"

#include <QTest>

using namespace vesk;
using Command = CommandLine::Command;

Q_DECLARE_METATYPE(Command)

class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    // What each command line asks: the station's window, the help, a secret
    // command, or a refusal naming the first thing the program does not
    // know. Qt's options are let through with their values, with one dash or
    // two, so a value is never taken for an argument of ours.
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
            << QStringList{"-reverse", "--widgetcount", "-nograb", "-sync"} << Command::OpenStation
            << QString();
        QTest::newRow("Qt options with attached values")
            << QStringList{"-style=fusion", "--stylesheet=a.qss", "-qmljsdebugger=port:1234"}
            << Command::OpenStation << QString();
        QTest::newRow("a Qt option's value looks like ours")
            << QStringList{"-qwindowtitle", "--set-access-code"} << Command::OpenStation << QString();
        QTest::newRow("a secret command with Qt options")
            << QStringList{"-platform", "offscreen", "--set-access-code"} << Command::SetSecret << QString();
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
        QTest::newRow("an argument") << QStringList{"Orvel.mdb"} << Command::Refuse
                                     << "unexpected argument 'Orvel.mdb'";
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
            QVERIFY2(line.refusal().startsWith(QStringLiteral("vesk: ") + named), qPrintable(line.refusal()));
            QVERIFY2(line.refusal().contains(QLatin1String("'vesk --help'")), qPrintable(line.refusal()));
        } else {
            QVERIFY(line.refusal().isEmpty());
        }
    }
};

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
