#include "ClosedPort.h"
#include "ExecGeneral/OmbusActiveX/visa/GpibAddressMap.h"
#include "ExecGeneral/OmbusActiveX/visa/VisaLibrary.h"
#include "ExecGeneral/OmbusActiveX/visa/VisaResourceName.h"
#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"
#include "tools/testset-sim/ServerThread.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace vesk;

namespace {

// A tiny instrument on 127.0.0.1 (port chosen by the system): it keeps every
// byte it receives and answers each LF-terminated line through `respond`. It
// serves from a thread of its own (see sim::ServerThread): VISA's calls block
// the test's thread for the first part of each wait. Set `respond` before a client connects.
class LineServer {
public:
    std::function<QByteArray(const QByteArray &line)> respond = [](const QByteArray &) {
        return QByteArray();
    };

    LineServer() : m_core([this] { return new Core(*this); }) { QVERIFY(port() != 0); }
    quint16 port() const { return m_core->server.serverPort(); }
    QString socketResource() const { return QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(port()); }
    QByteArray received() const
    {
        const QMutexLocker locker(&m_lock);
        return m_received;
    }
    QList<QByteArray> lines() const
    {
        const QMutexLocker locker(&m_lock);
        return m_lines;
    }
    // Real time, whatever time scale the test sets: a lost line fails the
    // check instead of holding the test until ctest kills it.
    bool waitForLines(int count)
    {
        return test::waitReal([&] { return lines().size() >= count; });
    }
    void sendNow(const QByteArray &bytes)
    {
        QVERIFY(m_core.call([&] {
            if (!m_core->client)
                return false;
            m_core->client->write(bytes);
            while (m_core->client->bytesToWrite() > 0)
                if (!m_core->client->waitForBytesWritten(5000))
                    return false;
            return true;
        }));
    }
    void dropClient()
    {
        QVERIFY(m_core.call([&] {
            if (!m_core->client)
                return false;
            m_core->client->disconnectFromHost();
            return true;
        }));
    }

private:
    struct Core : QObject {
        explicit Core(LineServer &owner) : owner(owner)
        {
            server.listen(QHostAddress::LocalHost, 0);
            connect(&server, &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket *s = server.nextPendingConnection()) {
                    client = s;
                    connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                }
            });
        }
        void onData(QTcpSocket *s)
        {
            const QByteArray bytes = s->readAll();
            pending += bytes;
            {
                const QMutexLocker locker(&owner.m_lock);
                owner.m_received += bytes;
            }
            qsizetype lf;
            while ((lf = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(lf);
                pending.remove(0, lf + 1);
                const QByteArray answer = owner.respond(line);
                {
                    const QMutexLocker locker(&owner.m_lock);
                    owner.m_lines << line;
                }
                if (!answer.isEmpty())
                    s->write(answer);
            }
        }

        LineServer &owner;
        QTcpServer server;
        QTcpSocket *client = nullptr;
        QByteArray pending;
    };

    mutable QMutex m_lock;
    QByteArray m_received;
    QList<QByteArray> m_lines;
    sim::ServerThread<Core> m_core;
};

struct OpenSession {
    VisaLibrary visa;
    ViSession rm = VI_NULL;
    ViSession vi = VI_NULL;
    ViStatus status = VI_SUCCESS;
    explicit OpenSession(const QString &resource, GpibAddressMap map = GpibAddressMap())
        : visa(std::move(map))
    {
        visa.openDefaultRM(rm);
        status = visa.open(rm, resource, vi);
    }
};

} // namespace

class TestVisaLibrary : public QObject {
    Q_OBJECT

private slots:
    void resourceNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("board");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        const int gpib = int(VisaResourceName::Kind::GpibInstrument);
        const int tcp = int(VisaResourceName::Kind::TcpSocket);
        QTest::newRow("link default") << "GPIB0::14::INSTR" << true << gpib << 0 << 14 << "" << 0;
        QTest::newRow("second card") << "GPIB1::5::INSTR" << true << gpib << 1 << 5 << "" << 0;
        QTest::newRow("no board number") << "gpib::3::instr" << true << gpib << 0 << 3 << "" << 0;
        QTest::newRow("highest address") << "GPIB0::30::INSTR" << true << gpib << 0 << 30 << "" << 0;
        QTest::newRow("address 31") << "GPIB0::31::INSTR" << false << 0 << 0 << 0 << "" << 0;
        QTest::newRow("negative address") << "GPIB0::-1::INSTR" << false << 0 << 0 << 0 << "" << 0;
        QTest::newRow("blank inside") << "GPIB0:: 14::INSTR" << false << 0 << 0 << 0 << "" << 0;
        QTest::newRow("socket") << "TCPIP0::127.0.0.1::5025::SOCKET" << true << tcp << 0 << 0 << "127.0.0.1"
                                << 5025;
        QTest::newRow("socket by name")
            << "tcpip::localhost::7::socket" << true << tcp << 0 << 0 << "localhost" << 7;
        QTest::newRow("port 0") << "TCPIP0::127.0.0.1::0::SOCKET" << false << 0 << 0 << 0 << "" << 0;
        QTest::newRow("port too big")
            << "TCPIP0::127.0.0.1::65536::SOCKET" << false << 0 << 0 << 0 << "" << 0;
        QTest::newRow("serial") << "ASRL1::INSTR" << false << 0 << 0 << 0 << "" << 0;
        QTest::newRow("empty") << "" << false << 0 << 0 << 0 << "" << 0;
    }
    void resourceNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto name = VisaResourceName::parse(text);
        QCOMPARE(name.has_value(), valid);
        if (!valid)
            return;
        QFETCH(int, kind);
        QFETCH(int, board);
        QFETCH(int, address);
        QFETCH(QString, host);
        QFETCH(int, port);
        QCOMPARE(int(name->kind), kind);
        QCOMPARE(name->board, board);
        QCOMPARE(name->address, address);
        QCOMPARE(name->host, host);
        QCOMPARE(int(name->port), port);
    }

    void addressMapFromSettings()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("station.ini"));
        {
            QSettings none(file, QSettings::IniFormat);
            const GpibAddressMap map = GpibAddressMap::fromSettings(none);
            QCOMPARE(map.endpointFor(0, 14), (GpibAddressMap::Endpoint{QStringLiteral("127.0.0.1"), 5025}));
        }
        {
            QSettings s(file, QSettings::IniFormat);
            s.setValue(QStringLiteral("Visa/GpibDefault"), QStringLiteral("sim.local:6000"));
            s.setValue(QStringLiteral("Visa/GPIB1_5"), QStringLiteral("10.0.0.7:5025"));
            s.setValue(QStringLiteral("Visa/GPIB0_3"), QStringLiteral("no port here"));
            // Mistyped keys: each is told, and its resource stays at the default.
            s.setValue(QStringLiteral("Visa/GPIB0-14"), QStringLiteral("10.0.0.9:5025"));
            s.setValue(QStringLiteral("Visa/GPIB_2_7"), QStringLiteral("10.0.0.9:5025"));
            // The key's letters in any case: no warning.
            s.setValue(QStringLiteral("Visa/gpib2_8"), QStringLiteral("10.0.0.8:7000"));
        }
        QSettings s(file, QSettings::IniFormat);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("GPIB0_3")));
        for (const char *key : {"GPIB0-14", "GPIB_2_7"})
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("^Visa/%1: .*ignored$")
                                       .arg(QRegularExpression::escape(QString::fromLatin1(key)))));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const GpibAddressMap map = GpibAddressMap::fromSettings(s);
        QCOMPARE(map.endpointFor(1, 5), (GpibAddressMap::Endpoint{QStringLiteral("10.0.0.7"), 5025}));
        QCOMPARE(map.endpointFor(0, 14), (GpibAddressMap::Endpoint{QStringLiteral("sim.local"), 6000}));
        QCOMPARE(map.endpointFor(0, 3), (GpibAddressMap::Endpoint{QStringLiteral("sim.local"), 6000}));
        QCOMPARE(map.endpointFor(2, 7), (GpibAddressMap::Endpoint{QStringLiteral("sim.local"), 6000}));
        QCOMPARE(map.endpointFor(2, 8), (GpibAddressMap::Endpoint{QStringLiteral("10.0.0.8"), 7000}));
    }

    void endpointTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("address and port") << "127.0.0.1:5025" << true;
        QTest::newRow("name") << "testset:1" << true;
        QTest::newRow("no port") << "127.0.0.1" << false;
        QTest::newRow("port 0") << "127.0.0.1:0" << false;
        QTest::newRow("port too big") << "127.0.0.1:70000" << false;
        QTest::newRow("no host") << ":5025" << false;
        QTest::newRow("junk host") << "a b:5025" << false;
    }
    void endpointTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(GpibAddressMap::parseEndpoint(text).has_value(), valid);
    }

    void opensGpibResourceThroughTheMapAndSocketsDirectly()
    {
        LineServer server;
        GpibAddressMap map;
        map.setDefaultEndpoint({QStringLiteral("127.0.0.1"), server.port()});
        for (const QString &resource : {QStringLiteral("GPIB0::14::INSTR"), server.socketResource()}) {
            OpenSession s(resource, map);
            QCOMPARE(s.status, VI_SUCCESS);
            QVERIFY(s.vi != VI_NULL);
            QVERIFY(s.vi != s.rm);
            QCOMPARE(s.visa.write(s.vi, "*CLS\n"), VI_SUCCESS);
        }
        QVERIFY(server.waitForLines(2));
        QCOMPARE(server.lines(), (QList<QByteArray>{"*CLS", "*CLS"}));
    }

    void refusedConnectionFailsToOpen()
    {
        GpibAddressMap map;
        map.setDefaultEndpoint({QStringLiteral("127.0.0.1"), closedPort()});
        OpenSession s(QStringLiteral("GPIB0::14::INSTR"), map);
        QCOMPARE(s.status, VI_ERROR_RSRC_NFOUND);
        QVERIFY(visaFailed(s.status));
        QCOMPARE(s.vi, VI_NULL);
    }

    void badNamesAndObjectsAreRefused()
    {
        VisaLibrary visa;
        ViSession rm = VI_NULL, vi = 77;
        QCOMPARE(visa.open(rm, QStringLiteral("GPIB0::14::INSTR"), vi), VI_ERROR_INV_OBJECT);
        QCOMPARE(vi, VI_NULL);
        visa.openDefaultRM(rm);
        QCOMPARE(visa.open(rm, QStringLiteral("GPIB0::99::INSTR"), vi), VI_ERROR_INV_RSRC_NAME);
        QCOMPARE(visa.write(rm, "x\n"), VI_ERROR_INV_OBJECT);
        QCOMPARE(visa.setAttribute(rm, VI_ATTR_TMO_VALUE, 1000), VI_ERROR_INV_OBJECT);
        QCOMPARE(visa.close(12345), VI_ERROR_INV_OBJECT);
    }

    void writesRawBytes()
    {
        LineServer server;
        OpenSession s(server.socketResource());
        QCOMPARE(s.status, VI_SUCCESS);
        const QByteArray command("DISP:TEXT '100% %s %d %n'\n");
        ViUInt32 written = 0;
        QCOMPARE(s.visa.write(s.vi, command, &written), VI_SUCCESS);
        QCOMPARE(written, ViUInt32(command.size()));
        QVERIFY(server.waitForLines(1));
        QCOMPARE(server.received(), command);
    }

    void readsEndAtTerminatorOrCount_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<ViStatus>("firstStatus");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<ViStatus>("secondStatus");
        QTest::newRow("two lines") << QByteArray("+1.5,2\nNEXT\n") << 500 << QByteArray("+1.5,2\n")
                                   << VI_SUCCESS_TERM_CHAR << QByteArray("NEXT\n") << VI_SUCCESS_TERM_CHAR;
        QTest::newRow("longer than the count")
            << QByteArray("0123456789ABCDEF\n") << 10 << QByteArray("0123456789") << VI_SUCCESS_MAX_CNT
            << QByteArray("ABCDEF\n") << VI_SUCCESS_TERM_CHAR;
        QTest::newRow("terminator just past the count")
            << QByteArray("0123456789\n") << 10 << QByteArray("0123456789") << VI_SUCCESS_MAX_CNT
            << QByteArray("\n") << VI_SUCCESS_TERM_CHAR;
        QTest::newRow("terminator is the last byte counted")
            << QByteArray("012345678\nX\n") << 10 << QByteArray("012345678\n") << VI_SUCCESS_TERM_CHAR
            << QByteArray("X\n") << VI_SUCCESS_TERM_CHAR;
        QTest::newRow("carriage return kept")
            << QByteArray("a\r\n\n") << 500 << QByteArray("a\r\n") << VI_SUCCESS_TERM_CHAR << QByteArray("\n")
            << VI_SUCCESS_TERM_CHAR;
    }
    void readsEndAtTerminatorOrCount()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, maxCount);
        QFETCH(QByteArray, first);
        QFETCH(ViStatus, firstStatus);
        QFETCH(QByteArray, second);
        QFETCH(ViStatus, secondStatus);
        LineServer server;
        server.respond = [&](const QByteArray &) { return answer; };
        OpenSession s(server.socketResource());
        QCOMPARE(s.visa.write(s.vi, "MEAS?\n"), VI_SUCCESS);
        QByteArray data;
        QCOMPARE(s.visa.read(s.vi, maxCount, data), firstStatus);
        QCOMPARE(data, first);
        QVERIFY(!visaFailed(firstStatus));
        QCOMPARE(s.visa.read(s.vi, 500, data), secondStatus);
        QCOMPARE(data, second);
    }

    void readRunsOutOfTheSessionTime()
    {
        ScopedTimeScale fast(0.01);
        LineServer server; // never answers
        OpenSession s(server.socketResource());
        quint64 tmo = 0;
        QCOMPARE(s.visa.getAttribute(s.vi, VI_ATTR_TMO_VALUE, tmo), VI_SUCCESS);
        QCOMPARE(tmo, quint64(2000));
        QCOMPARE(s.visa.setAttribute(s.vi, VI_ATTR_TMO_VALUE, 2500), VI_SUCCESS);
        QCOMPARE(s.visa.getAttribute(s.vi, VI_ATTR_TMO_VALUE, tmo), VI_SUCCESS);
        QCOMPARE(tmo, quint64(2500));
        QCOMPARE(s.visa.write(s.vi, "MEAS?\n"), VI_SUCCESS);
        QByteArray data("old");
        QCOMPARE(s.visa.read(s.vi, 500, data), VI_ERROR_TMO);
        QVERIFY(data.isEmpty());
    }

    void otherAttributes()
    {
        LineServer server;
        server.respond = [](const QByteArray &) { return QByteArray("abc\rdef\n"); };
        OpenSession s(server.socketResource());
        QCOMPARE(s.visa.setAttribute(s.vi, VI_ATTR_TERMCHAR, '\r'), VI_SUCCESS);
        QCOMPARE(s.visa.setAttribute(s.vi, VI_ATTR_TERMCHAR, 256), VI_ERROR_NSUP_ATTR_STATE);
        QCOMPARE(s.visa.setAttribute(s.vi, 0x3FFF0001, 1), VI_ERROR_NSUP_ATTR);
        s.visa.write(s.vi, "X?\n");
        QByteArray data;
        QCOMPARE(s.visa.read(s.vi, 500, data), VI_SUCCESS_TERM_CHAR);
        QCOMPARE(data, QByteArray("abc\r"));
    }

    // An answer nobody read is thrown away by a device clear and by the next
    // write, so it never passes for the answer to the next query.
    void unreadInputIsDropped_data()
    {
        QTest::addColumn<QByteArray>("unread");
        QTest::addColumn<bool>("clearFirst");
        QTest::newRow("device clear") << QByteArray("STALE,1\nSTALE,2\n") << true;
        QTest::newRow("next write") << QByteArray("LATE,1\n") << false;
    }
    void unreadInputIsDropped()
    {
        QFETCH(QByteArray, unread);
        QFETCH(bool, clearFirst);
        LineServer server;
        server.respond = [](const QByteArray &line) {
            return line == "*IDN?" ? QByteArray("FRESH\n") : QByteArray();
        };
        OpenSession s(server.socketResource());
        QCOMPARE(s.visa.write(s.vi, "HELLO\n"), VI_SUCCESS);
        QVERIFY(server.waitForLines(1));
        server.sendNow(unread);
        if (clearFirst)
            QCOMPARE(s.visa.clear(s.vi), VI_SUCCESS);
        QCOMPARE(s.visa.write(s.vi, "*IDN?\n"), VI_SUCCESS);
        QByteArray data;
        QCOMPARE(s.visa.read(s.vi, 500, data), VI_SUCCESS_TERM_CHAR);
        QCOMPARE(data, QByteArray("FRESH\n"));
    }

    void statusByteIsReadWithAQuery_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<ViStatus>("status");
        QTest::addColumn<int>("statusByte");
        QTest::newRow("plain") << QByteArray("80\n") << VI_SUCCESS << 80;
        QTest::newRow("signed") << QByteArray("+64\n") << VI_SUCCESS << 64;
        QTest::newRow("not a number") << QByteArray("junk\n") << VI_ERROR_IO << 0;
        QTest::newRow("negative") << QByteArray("-1\n") << VI_ERROR_IO << 0;
    }
    void statusByteIsReadWithAQuery()
    {
        QFETCH(QByteArray, answer);
        QFETCH(ViStatus, status);
        QFETCH(int, statusByte);
        LineServer server;
        server.respond = [&](const QByteArray &line) { return line == "*STB?" ? answer : QByteArray(); };
        OpenSession s(server.socketResource());
        ViUInt16 stb = 0xFFFF;
        QCOMPARE(s.visa.readSTB(s.vi, stb), status);
        QCOMPARE(int(stb), statusByte);
        QCOMPARE(server.lines(), (QList<QByteArray>{"*STB?"}));
    }

    // In real time: the polls are answered from the server's own thread,
    // which a busy machine may leave waiting for a while.
    void serviceRequestWait_data()
    {
        QTest::addColumn<QList<int>>("statusBytes"); // one per poll, the last one repeats
        QTest::addColumn<ViStatus>("status");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("already requested") << QList<int>{0x40} << VI_SUCCESS << 30000;
        QTest::newRow("on the third poll") << QList<int>{0, 0x10, 0x50} << VI_SUCCESS << 30000;
        QTest::newRow("never") << QList<int>{0x10} << VI_ERROR_TMO << 2000;
    }
    void serviceRequestWait()
    {
        QFETCH(QList<int>, statusBytes);
        QFETCH(ViStatus, status);
        QFETCH(int, timeoutMs);
        int polls = 0; // outlives the server's thread, which counts into it
        LineServer server;
        server.respond = [&](const QByteArray &line) {
            if (line != "*STB?")
                return QByteArray();
            const int value = statusBytes.value(polls, statusBytes.last());
            ++polls;
            return QByteArray::number(value) + '\n';
        };
        OpenSession s(server.socketResource());
        ViEventType type = 0;
        ViEvent context = VI_NULL;
        QCOMPARE(s.visa.waitOnEvent(s.vi, VI_EVENT_SERVICE_REQ, 5000, &type, &context), VI_ERROR_NENABLED);
        QCOMPARE(polls, 0);
        QCOMPARE(s.visa.enableEvent(s.vi, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
        QCOMPARE(s.visa.enableEvent(s.vi, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_EN);
        QCOMPARE(s.visa.waitOnEvent(s.vi, VI_EVENT_SERVICE_REQ, timeoutMs, &type, &context), status);
        if (status == VI_SUCCESS) {
            QCOMPARE(type, VI_EVENT_SERVICE_REQ);
            QVERIFY(context != VI_NULL);
            QCOMPARE(polls, int(statusBytes.size()));
            QCOMPARE(s.visa.close(context), VI_SUCCESS);
            QCOMPARE(s.visa.close(context), VI_ERROR_INV_OBJECT);
        } else {
            QCOMPARE(context, VI_NULL);
            QVERIFY(polls >= 2);
        }
        QCOMPARE(s.visa.disableEvent(s.vi, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
        QCOMPARE(s.visa.disableEvent(s.vi, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_DIS);
        QCOMPARE(s.visa.enableEvent(s.vi, 0x3FFF2001, VI_QUEUE), VI_ERROR_INV_EVENT);
        QCOMPARE(s.visa.enableEvent(s.vi, VI_EVENT_SERVICE_REQ, 2), VI_ERROR_INV_MECH);
    }

    void anAbortCheckEndsAWaitAtOnce_data()
    {
        QTest::addColumn<bool>("serviceRequest");
        QTest::newRow("a read") << false;
        QTest::newRow("a service-request wait") << true;
    }
    // The resource manager's abort check reaches the sessions opened through
    // it: a wait of up to 600 s on a test set that never answers (or never
    // asks for service) lets events run and ends at once on the check.
    void anAbortCheckEndsAWaitAtOnce()
    {
        QFETCH(bool, serviceRequest);
        LineServer server;
        if (serviceRequest)
            server.respond = [](const QByteArray &line) {
                return line == "*STB?" ? QByteArray("0\n") : QByteArray();
            };
        VisaLibrary visa;
        ViSession rm = VI_NULL;
        QCOMPARE(visa.openDefaultRM(rm), VI_SUCCESS);
        bool abort = false;
        QCOMPARE(visa.setAbortCheck(rm, [&abort] { return abort; }), VI_SUCCESS);
        ViSession vi = VI_NULL;
        QCOMPARE(visa.open(rm, server.socketResource(), vi), VI_SUCCESS);
        QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, 600000), VI_SUCCESS);
        int ticks = 0;
        QTimer events;
        QObject::connect(&events, &QTimer::timeout, [&ticks] { ++ticks; });
        events.start(10);
        QElapsedTimer sinceAbort;
        QTimer::singleShot(100, &events, [&] { // goes with the locals
            abort = true;
            sinceAbort.start();
        });

        ViStatus status = VI_SUCCESS;
        if (serviceRequest) {
            QCOMPARE(visa.enableEvent(vi, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
            ViEventType type = 0;
            ViEvent context = VI_NULL;
            status = visa.waitOnEvent(vi, VI_EVENT_SERVICE_REQ, 600000, &type, &context);
        } else {
            QCOMPARE(visa.write(vi, "MEAS?\n"), VI_SUCCESS);
            QByteArray data;
            status = visa.read(vi, 500, data);
        }

        QCOMPARE(status, VI_ERROR_ABORT);
        QVERIFY2(sinceAbort.isValid(), "the wait ended before the abort");
        QVERIFY2(
            sinceAbort.elapsed() < test::StopWithinMs,
            qPrintable(QStringLiteral("the wait ended %1 ms after the abort").arg(sinceAbort.elapsed())));
        QVERIFY2(ticks > 0, "no event ran during the wait");
        QVERIFY(VisaLibrary::describe(status).startsWith(QStringLiteral("VI_ERROR_ABORT")));
        QCOMPARE(visa.setAbortCheck(VI_NULL, {}), VI_ERROR_INV_OBJECT);
    }

    void closingTheManagerClosesItsSessions()
    {
        LineServer server;
        OpenSession s(server.socketResource());
        ViSession second = VI_NULL;
        QCOMPARE(s.visa.open(s.rm, server.socketResource(), second), VI_SUCCESS);
        QCOMPARE(s.visa.close(s.rm), VI_SUCCESS);
        QCOMPARE(s.visa.write(s.vi, "X\n"), VI_ERROR_INV_OBJECT);
        QCOMPARE(s.visa.close(second), VI_ERROR_INV_OBJECT);
        QString text;
        QCOMPARE(s.visa.statusDesc(s.rm, VI_ERROR_TMO, text), VI_SUCCESS);
        QVERIFY(text.contains(QStringLiteral("timeout"), Qt::CaseInsensitive));
    }

    void closingASessionKeepsTheManager()
    {
        LineServer server;
        OpenSession s(server.socketResource());
        QCOMPARE(s.visa.close(s.vi), VI_SUCCESS);
        QCOMPARE(s.visa.clear(s.vi), VI_ERROR_INV_OBJECT);
        ViSession again = VI_NULL;
        QCOMPARE(s.visa.open(s.rm, server.socketResource(), again), VI_SUCCESS);
        QVERIFY(again != s.vi);
    }

    void lostConnectionIsReported()
    {
        LineServer server;
        OpenSession s(server.socketResource());
        QCOMPARE(s.visa.write(s.vi, "HELLO\n"), VI_SUCCESS);
        QVERIFY(server.waitForLines(1));
        server.sendNow("PART");
        server.dropClient();
        QByteArray data;
        QCOMPARE(s.visa.read(s.vi, 500, data), VI_ERROR_CONN_LOST);
        QCOMPARE(data, QByteArray("PART"));
        QCOMPARE(s.visa.write(s.vi, "X\n"), VI_ERROR_CONN_LOST);
        QCOMPARE(s.visa.clear(s.vi), VI_ERROR_CONN_LOST);
    }

    void statusCodes_data()
    {
        QTest::addColumn<ViStatus>("status");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("contains");
        QTest::newRow("success") << VI_SUCCESS << false << "VI_SUCCESS";
        QTest::newRow("count reached") << VI_SUCCESS_MAX_CNT << false << "VI_SUCCESS_MAX_CNT";
        QTest::newRow("terminator") << VI_SUCCESS_TERM_CHAR << false << "termination character";
        QTest::newRow("time-out") << VI_ERROR_TMO << true << "Timeout";
        QTest::newRow("not found") << VI_ERROR_RSRC_NFOUND << true << "VI_ERROR_RSRC_NFOUND";
        QTest::newRow("unknown error") << visaStatus(0xBFFF7777) << true << "0xBFFF7777";
        QTest::newRow("unknown completion") << visaStatus(0x3FFF7777) << false << "0x3FFF7777";
    }
    void statusCodes()
    {
        QFETCH(ViStatus, status);
        QFETCH(bool, failed);
        QFETCH(QString, contains);
        QCOMPARE(visaFailed(status), failed);
        QVERIFY2(VisaLibrary::describe(status).contains(contains), qPrintable(VisaLibrary::describe(status)));
        QCOMPARE(quint32(VI_ERROR_TMO), 0xBFFF0015u);
    }
};

QTEST_GUILESS_MAIN(TestVisaLibrary)
#include "tst_VisaLibrary.moc"
