// The simulator as a program: it prints its terminal's path, and a link
// talks to it there.
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "tests/common/PeerTiming.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <vector>

using namespace vesk;

class TestTestsetSimProgram : public QObject {
    Q_OBJECT

private slots:
    void printsItsTerminalAndAnswersThere()
    {
        const test::RealTimeouts answered; // the program may be slow to answer on a busy machine
        QProcess program;
        // The program is given bus address 7 and a fixed identity; its first stdout line names the
        // terminal it serves.
        program.start(QStringLiteral(TESTSET_SIM_PATH),
                      {QStringLiteral("--address"), QStringLiteral("7"), QStringLiteral("--identity"),
                       QStringLiteral("Maker,7361E,X1,B.02")});
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForReadyRead(test::PeerWaitMs));
        // trimmed drops the line end so the path can go straight to the link.
        const QString path = QString::fromLocal8Bit(program.readLine()).trimmed();
        QVERIFY2(path.startsWith(QStringLiteral("/dev/")), qPrintable(path));

        OmbusSerial link;
        link.setPortDevice(path);
        // The link addresses the same 7 given on the command line.
        link.setInstrumentAddress(7);
        link.setTimeoutValue(20);
        QSignalSpy errors(&link, &LinkControl::Error);
        QVERIFY(link.OpenPort());
        // Enter sends the query and returns the answer; no Error signal may fire between open and
        // close.
        QCOMPARE(link.Enter(QStringLiteral("*IDN?")).toString(), QStringLiteral("Maker,7361E,X1,B.02"));
        link.ClosePort();
        QCOMPARE(errors.size(), 0);

        program.terminate();
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
    }

    void refusesABadAddress()
    {
        QProcess program;
        // A non-numeric address ends the program with exit code 2, the code every argument refusal
        // below also uses, while a port already in use gives 1.
        program.start(QStringLiteral(TESTSET_SIM_PATH), {QStringLiteral("--address"), QStringLiteral("x")});
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
        QCOMPARE(program.exitCode(), 2);
    }

    void simulatesTheNamedCdmaModel()
    {
        QProcess program;
        program.start(QStringLiteral(TESTSET_SIM_PATH),
                      {QStringLiteral("--front-end"), QStringLiteral("tcp"), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--model"), QStringLiteral("7361e")});
        QTcpSocket client;
        connectTo(program, client);
        client.write("*IDN?;*OPT?\n");
        QVERIFY(client.waitForReadyRead(test::PeerWaitMs));
        // The answer may arrive in pieces, so wait until a whole line is buffered or a wait times
        // out.
        while (!client.canReadLine() && client.waitForReadyRead(test::PeerWaitMs)) {}
        const QByteArray answer = client.readLine();
        // Both queries answer on one line: the identity names the model and the options carry
        // 63019.
        QVERIFY2(answer.contains(",7361E,") && answer.contains("63019"), answer.constData());
        program.terminate();
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
    }

    void refusesAnUnknownModel()
    {
        QProcess program;
        program.start(QStringLiteral(TESTSET_SIM_PATH), {QStringLiteral("--model"), QStringLiteral("8920")});
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
        QCOMPARE(program.exitCode(), 2);
    }

    void helpNamesEachOptionsDefaultAndFrontEnd()
    {
        QProcess program;
        program.start(QStringLiteral(TESTSET_SIM_PATH), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
        const QString help = QString::fromLocal8Bit(program.readAllStandardOutput()).simplified();
        // simplified() collapses line breaks and runs of blanks in the help text, so each phrase
        // is found even where it wraps.
        for (const char *expected :
             {"(default: converter)", "converter only: bus address", "(default: 14)", "tcp only: TCP port",
              "(default: 5025)", "(default: off)", "(default: Simulated,"})
            QVERIFY2(help.contains(QLatin1String(expected)), expected);
    }

    void optionsOfAnotherFrontEndAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // An option for another front end, or an unknown front end, is refused with exit code 2
        // and a message naming the rule; with no --front-end the converter is used, so --port
        // alone is refused.
        QTest::newRow("port on the converter")
            << QStringList{"--port", "5025"} << "--port applies to the tcp front end only";
        QTest::newRow("port on lines") << QStringList{"--front-end", "lines", "--port", "1"}
                                       << "--port applies to the tcp front end only";
        QTest::newRow("address on tcp") << QStringList{"--front-end", "tcp", "--address", "3"}
                                        << "--address applies to the converter front end only";
        QTest::newRow("unknown front end")
            << QStringList{"--front-end", "gpib"} << "the front end must be converter, tcp or lines";
    }
    void optionsOfAnotherFrontEndAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess program;
        program.start(QStringLiteral(TESTSET_SIM_PATH), arguments);
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains(message));
    }

    void portInUseIsNamed()
    {
        QTcpServer taken;
        // Port 0 lets the system pick a free port, and the server holds it so the program cannot
        // listen there.
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(taken.serverPort());
        QProcess program;
        program.start(QStringLiteral(TESTSET_SIM_PATH),
                      {QStringLiteral("--front-end"), QStringLiteral("tcp"), QStringLiteral("--port"), port});
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
        QCOMPARE(program.exitCode(), 1);
        // The failed listen exits with 1 and names the address and port.
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardError())
                    .contains(QStringLiteral("cannot listen on 127.0.0.1:") + port));
    }

    void verboseShowsControlBytesEscaped()
    {
        QProcess program;
        program.start(QStringLiteral(TESTSET_SIM_PATH),
                      {QStringLiteral("--front-end"), QStringLiteral("tcp"), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--verbose")});
        QTcpSocket client;
        connectTo(program, client);
        // The line holds control bytes (SOH, ESC) and ends in CR LF; the verbose log must show
        // them as \x01, \x1b and \r escapes, with the LF ending the logged line.
        client.write("DISP \x01X\x1b[2J\r\n*IDN?\n");
        VESK_AWAIT(client.canReadLine(), "the answer to *IDN?");
        QString shown;
        // Standard output is gathered until the later *IDN? line shows up, so the DISP line before
        // it is complete.
        test::waitReal([&] {
            shown += QString::fromLatin1(program.readAllStandardOutput());
            return shown.contains(QStringLiteral("<< *IDN?"));
        });
        QVERIFY2(shown.contains(QStringLiteral("<< DISP \\x01X\\x1b[2J\\r\n<< *IDN?\n")), qPrintable(shown));
        program.terminate();
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
    }

    // Out of file handles, the simulator says so and goes on accepting once
    // handles are free again.
    void acceptingResumesAfterRunningOutOfFileHandles()
    {
        QProcess program;
        // prlimit caps the program at 20 open file handles; 30 connections on top of the first
        // client use them up.
        program.start(QStringLiteral("prlimit"),
                      {QStringLiteral("--nofile=20"), QStringLiteral(TESTSET_SIM_PATH),
                       QStringLiteral("--front-end"), QStringLiteral("tcp"), QStringLiteral("--port"),
                       QStringLiteral("0")});
        QTcpSocket client;
        connectTo(program, client);
        std::vector<std::unique_ptr<QTcpSocket>> crowd;
        for (int i = 0; i < 30; ++i) {
            crowd.push_back(std::make_unique<QTcpSocket>());
            crowd.back()->connectToHost(QStringLiteral("127.0.0.1"), m_port);
        }
        QByteArray complaints;
        const bool reported = test::waitReal([&] {
            complaints += program.readAllStandardError();
            return complaints.contains("could not be accepted");
        });
        QVERIFY2(reported, complaints.constData());
        // Closing the crowd and the first client frees the handles.
        crowd.clear();
        client.abort();

        QTcpSocket later;
        later.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        QVERIFY(later.waitForConnected(test::PeerWaitMs));
        later.write("*IDN?\n");
        VESK_AWAIT(later.canReadLine(), "the answer once handles were free again");
        // The default identity begins with Simulated, as the help text states.
        QVERIFY(later.readLine().startsWith("Simulated,"));
        program.terminate();
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
    }

private:
    // Reads the address the tcp front end prints and connects `client` to it.
    void connectTo(QProcess &program, QTcpSocket &client)
    {
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForReadyRead(test::PeerWaitMs));
        const QString where = QString::fromLocal8Bit(program.readLine()).trimmed();
        m_port = quint16(where.section(u':', 1).toUInt());
        QVERIFY2(m_port != 0, qPrintable(where));
        client.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        QVERIFY(client.waitForConnected(test::PeerWaitMs));
    }

    // Port read by the last connectTo call; later connections in the same test reuse it.
    quint16 m_port = 0;
};

QTEST_GUILESS_MAIN(TestTestsetSimProgram)
#include "tst_TestsetSimProgram.moc"
