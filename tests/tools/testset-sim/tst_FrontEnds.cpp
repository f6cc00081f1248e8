// How the simulator's front ends cope with clients that misbehave: lines
// without end, clients that go away with answers under way.
#include "tests/common/PeerTiming.h"
#include "tools/testset-sim/LineAssembler.h"
#include "tools/testset-sim/SimTestSet.h"
#include "tools/testset-sim/TcpLineFrontEnd.h"
#include "tools/testset-sim/TerminalLineFrontEnd.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace vesk;
using namespace vesk::sim;

namespace {

// The client side of a pseudo-terminal, raw, as a serial link opens it.
class TerminalClient {
public:
    explicit TerminalClient(const QString &path)
        : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        if (m_fd < 0)
            return;
        termios settings{};
        ::tcgetattr(m_fd, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(m_fd, TCSANOW, &settings);
    }
    ~TerminalClient() { close(); }
    bool isOpen() const { return m_fd >= 0; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void send(const QByteArray &bytes)
    {
        QCOMPARE(::write(m_fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }
    // What arrives until `done` says enough or the peer's real waiting time is up.
    QByteArray readUntil(const std::function<bool(const QByteArray &)> &done)
    {
        QByteArray got;
        test::waitReal([&] {
            char buffer[256];
            ssize_t n;
            while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
                got.append(buffer, n);
            return done(got);
        });
        return got;
    }

private:
    int m_fd;
};

QByteArray lineOf(qsizetype size) { return QByteArray(size, 'x'); }

} // namespace

class TestFrontEnds : public QObject {
    Q_OBJECT

private slots:
    void lineAssembler_data()
    {
        QTest::addColumn<QByteArray>("terminator");
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("overflows");
        using L = QList<QByteArray>;
        QTest::newRow("lines in one chunk") << QByteArray("\n") << L{"a\nbb\n\nc"} << L{"a", "bb", ""} << 0;
        QTest::newRow("line over chunks") << QByteArray("\n") << L{"ab", "c", "d\n"} << L{"abcd"} << 0;
        QTest::newRow("terminator split over chunks")
            << QByteArray("\r\n") << L{"*IDN?\r", "\n*OPT?\r\n"} << L{"*IDN?", "*OPT?"} << 0;
        QTest::newRow("lone CR is part of the line") << QByteArray("\r\n") << L{"a\rb\r\n"} << L{"a\rb"} << 0;
        QTest::newRow("too long, then the next line")
            << QByteArray("\n") << L{lineOf(40), lineOf(40), "\nok\n"} << L{"ok"} << 1;
        QTest::newRow("too long, twice")
            << QByteArray("\r\n") << L{lineOf(70) + "\r\n", "short\r\n", lineOf(70) + "\r", "\nend\r\n"}
            << L{"short", "end"} << 2;
        QTest::newRow("just fits") << QByteArray("\n") << L{lineOf(64) + "\n"} << L{lineOf(64)} << 0;
    }
    void lineAssembler()
    {
        QFETCH(QByteArray, terminator);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, overflows);
        LineAssembler assembler(terminator, 64);
        QList<QByteArray> got;
        int overflowed = 0;
        for (const QByteArray &chunk : chunks) {
            const LineAssembler::Result result = assembler.feed(chunk);
            got << result.lines;
            overflowed += result.overflows;
            QVERIFY(assembler.pendingBytes() <= 64 + chunk.size());
        }
        QCOMPARE(got, lines);
        QCOMPARE(overflowed, overflows);
    }

    // A line without end costs bounded memory, is reported as an input
    // overrun, and the next line on the same connection is answered.
    void unterminatedLineOverTcp()
    {
        SimTestSet testSet;
        TcpLineFrontEnd frontEnd(testSet);
        QVERIFY(frontEnd.start(0));
        QTcpSocket client;
        client.connectToHost(QStringLiteral("127.0.0.1"), frontEnd.port());
        QVERIFY(client.waitForConnected(10000));
        const QByteArray chunk(256 * 1024, 'x');
        for (int i = 0; i < 24; ++i) { // 6 MB
            client.write(chunk);
            VESK_AWAIT(client.bytesToWrite() == 0, "the chunk written");
        }
        client.write("\n*IDN?\n");
        VESK_AWAIT(client.canReadLine(), "the answer after the over-long line");
        QCOMPARE(client.readLine(), testSet.identity().toLatin1() + '\n');
        QCOMPARE(testSet.errorQueue(), QStringList{QStringLiteral("-363,\"Input buffer overrun\"")});
        QVERIFY(frontEnd.rawReceived().size() <= 2 * 1024 * 1024 + chunk.size());
        // The over-long line never reached the test set.
        QCOMPARE(testSet.received(), QStringList{QStringLiteral("*IDN?")});
    }

    // A client that went away is waited for, not polled, and an answer that
    // was on its way to it never reaches the next client.
    void nextTerminalClientGetsNoStaleAnswer()
    {
        SimTestSet testSet;
        TerminalLineFrontEnd frontEnd(testSet);
        QVERIFY(frontEnd.start());
        testSet.faults().withheld = true; // handed over once the next client has opened
        {
            TerminalClient first(frontEnd.terminalPath());
            QVERIFY(first.isOpen());
            first.send("*IDN?\r\n");
            VESK_AWAIT(testSet.withheldCount() == 1, "the first client's answer kept at the test set");
        }
        VESK_AWAIT(!frontEnd.hasClient(), "the front end to see the first client go");

        TerminalClient second(frontEnd.terminalPath());
        QVERIFY(second.isOpen());
        VESK_AWAIT(frontEnd.hasClient(), "the front end to see the second client");
        // The late answer to the first client's query goes out now and is dropped...
        testSet.releaseWithheld();
        second.send("*OPT?\r\n");
        // ...so the second client's first answer is its own.
        const QByteArray got =
            second.readUntil([](const QByteArray &bytes) { return bytes.endsWith("\r\n"); });
        QCOMPARE(got, QByteArray("0\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestFrontEnds)
#include "tst_FrontEnds.moc"
