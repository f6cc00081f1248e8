#include "ClosedPort.h"
#include "ExecGeneral/LinkCommon/LinkDebugLog.h"
#include "ZR730XKHarness.h"
#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <optional>

using namespace vesk;

namespace {
// The lines the instrument received, LF taken off.
QList<QByteArray> receivedLines(ZR730XKHarness &h)
{
    QList<QByteArray> lines = h.frontEnd().rawReceived().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool waitForLines(ZR730XKHarness &h, int count)
{
    return test::waitReal([&] { return receivedLines(h).size() >= count; });
}

// Waits until the test set (in its own thread) has taken in everything the
// link sent so far, then starts its records afresh.
void settle(ZR730XKHarness &h)
{
    receivedAfterMarker(h);
    h.frontEnd().clearRawReceived();
    h.testSet().clearTranscript();
}

// An instrument on 127.0.0.1 that answers each query line the way it is told:
// with a line, with a stream of digits that never ends, with an answer of
// `bigAnswerBytes` digits and its LF, or not at all. It writes a chunk at a
// time, as the connection takes it. It runs in a thread of its own (see
// sim::ServerThread), as the link's calls block this one.
class MisbehavingPeer : public QObject {
public:
    enum class Manner { Answer, Stream, BigAnswer, Silent };
    std::atomic<Manner> manner = Manner::Answer;
    static constexpr qint64 BigAnswerBytes = 10 * 1000 * 1000;

    MisbehavingPeer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::bytesWritten, this, [this, s] { feed(s); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    static constexpr qint64 Chunk = 64 * 1024;

    void onData(QTcpSocket *s)
    {
        m_pending += s->readAll();
        qsizetype lf;
        while ((lf = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(lf);
            m_pending.remove(0, lf + 1);
            if (!line.contains('?'))
                continue;
            switch (manner) {
            case Manner::Answer: s->write("Maker,7361E,X1,B.02\n"); break;
            case Manner::Stream: m_toSend = -1; break;
            case Manner::BigAnswer: m_toSend = BigAnswerBytes; break;
            case Manner::Silent: break;
            }
        }
        feed(s);
    }
    void feed(QTcpSocket *s)
    {
        if (m_toSend == 0 || s->bytesToWrite() > Chunk)
            return;
        if (m_toSend < 0) {
            s->write(QByteArray(Chunk, '7'));
            return;
        }
        const qint64 part = std::min(m_toSend, Chunk);
        m_toSend -= part;
        s->write(QByteArray(part, '7') + (m_toSend == 0 ? QByteArray("\n") : QByteArray()));
    }

    QTcpServer m_server;
    QByteArray m_pending;
    qint64 m_toSend = 0; // -1: without end
};
} // namespace

class TestZR730XK : public RealTimeoutsTest {
    Q_OBJECT

private slots:
    void defaults()
    {
        RecordingVisa visa;
        ZR730XK link(visa);
        QCOMPARE(link.TimeoutValue(), 3.0);
        QCOMPARE(int(link.InstrumentAddress()), 14);
        QCOMPARE(int(link.OmbusPort()), 0);
        QCOMPARE(link.EnableDebugInfo(), false);
        QCOMPARE(link.ErrorMessage(), QStringLiteral("0"));
        QCOMPARE(link.resourceString(), QStringLiteral("GPIB0::14::INSTR"));
        link.setOmbusPort(1);
        link.setInstrumentAddress(5);
        QCOMPARE(link.resourceString(), QStringLiteral("GPIB1::5::INSTR"));
        // A property bag without the keys gives the link's own defaults back.
        link.ReadProperties({});
        QCOMPARE(link.resourceString(), QStringLiteral("GPIB0::14::INSTR"));
        QVERIFY(link.WriteProperties().contains(QStringLiteral("OmbusPort")));
    }

    void sessionTimeoutIsTimeoutValueInMilliseconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<quint32>("ms");
        QTest::newRow("3 s") << 3.0 << 3000u;
        QTest::newRow("2.5 s") << 2.5 << 2500u;
        QTest::newRow("10 s") << 10.0 << 10000u;
        QTest::newRow("error check") << 600.0 << 600000u;
        QTest::newRow("one millisecond") << 0.001 << 1u;
        QTest::newRow("zero") << 0.0 << 0u;
        QTest::newRow("negative") << -1.0 << 0u;
    }
    void sessionTimeoutIsTimeoutValueInMilliseconds()
    {
        QFETCH(double, seconds);
        QFETCH(quint32, ms);
        QCOMPARE(ZR730XK::sessionTimeoutMs(seconds), ms);
    }

    void openingSendsAbortAndClearStatusAndSetsTheTimeout()
    {
        ZR730XKHarness h;
        h.zr().setTimeoutValue(10); // before opening: nothing to set yet
        QSignalSpy errors(&h.link(), &LinkControl::Error);
        QVERIFY(h.open());
        QVERIFY(h.link().PortOpened());
        QVERIFY(waitForLines(h, 2));
        QCOMPARE(h.frontEnd().rawReceived(), QByteArray("TRIG:ABORT\n*CLS\n"));
        QCOMPARE(h.visa().calls.first(), QStringLiteral("clear"));
        QCOMPARE(h.visa().sessionTimeout(h.zr().InstrSession()), quint64(10000));
        h.link().setTimeoutValue(3);
        QCOMPARE(h.visa().sessionTimeout(h.zr().InstrSession()), quint64(3000));
        h.link().setTimeoutValue(2.5);
        QCOMPARE(h.visa().sessionTimeout(h.zr().InstrSession()), quint64(2500));
        QCOMPARE(errors.size(), 0);
    }

    void openingWithDebugClearsStatusOnceMore()
    {
        ZR730XKHarness h;
        h.link().setModelessAllowed(false);
        h.link().setEnableDebugInfo(true);
        QVERIFY(h.open());
        QVERIFY(waitForLines(h, 4));
        QCOMPARE(receivedLines(h), (QList<QByteArray>{"TRIG:ABORT", "*CLS", "*CLS", "SYST:ERR?"}));
    }

    void errorCheckRunsLongAndPutsTheTimeoutBack()
    {
        QList<quint64> duringCheck; // outlives the test set's thread, which fills it
        ZR730XKHarness h;
        h.link().setTimeoutValue(2.5);
        QVERIFY(h.open());
        h.link().setModelessAllowed(false);
        h.link().setEnableDebugInfo(true);
        h.testSet().addCommand(QStringLiteral("SYSTem:ERRor?"), [&](const sim::ScpiCommand &) {
            duringCheck << h.visa().sessionTimeout(h.zr().InstrSession());
            return sim::SimTestSet::Outcome{QStringLiteral("+0,\"No error\""), {}};
        });
        settle(h);
        duringCheck.clear();
        h.link().Output(QStringLiteral("*CLS"));
        QCOMPARE(h.testSet().countReceived(QStringLiteral("SYSTem:ERRor?")), 1);
        QCOMPARE(duringCheck, QList<quint64>{600000});
        QCOMPARE(h.visa().sessionTimeout(h.zr().InstrSession()), quint64(2500));
    }

    void instrumentErrorLineIsIndented()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.link().setModelessAllowed(false);
        h.link().setEnableDebugInfo(true);
        h.testSet().pushError(-222, QStringLiteral("Data out of range"));
        QSignalSpy debug(&h.link(), &LinkControl::DebugInfo);
        h.link().Output(QStringLiteral("RFG:AMPL -200"));
        QStringList lines;
        for (const QList<QVariant> &signal : debug)
            lines << signal.first().toString();
        QVERIFY2(lines.contains(QStringLiteral("    OmbusDirect Inst Error:\"Data out of range\"")),
                 qPrintable(lines.join(u'\n')));
    }

    void enterTimeoutClearsAbortsAndRaisesOneTimeout()
    {
        ZR730XKHarness h;
        h.link().setTimeoutValue(2.5);
        QVERIFY(h.open());
        h.testSet().faults().silent = true;
        h.visa().calls.clear();
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        QSignalSpy errors(&h.link(), &LinkControl::Error);

        QVariant result;
        {
            const test::ExpectTimeout fast;
            result = h.link().Enter(QStringLiteral("MEAS:VAL?"));
        }

        QCOMPARE(result.toString(), QStringLiteral("9.91E+37"));
        QCOMPARE(timeouts.size(), 1);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(h.link().ErrorMessage(), VisaLibrary::describe(VI_ERROR_TMO));
        QCOMPARE(h.visa().calls, (QStringList{"write:MEAS:VAL?", "clear", "write:TRIG:ABORT"}));
        QVERIFY(waitForLines(h, 4));
        QCOMPARE(receivedLines(h).mid(2), (QList<QByteArray>{"MEAS:VAL?", "TRIG:ABORT"}));
    }

    void lateAnswerIsNotTheNextAnswer()
    {
        ZR730XKHarness h;
        h.link().setTimeoutValue(1);
        QVERIFY(h.open());
        h.testSet().setAnswer(QStringLiteral("MEASure:VALue?"), QStringLiteral("-12.5"));
        h.testSet().faults().withheld = true; // until the link gave up
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        const int sentBefore = h.frontEnd().answersSent();
        {
            const test::ExpectTimeout fast;
            QCOMPARE(h.link().Enter(QStringLiteral("MEAS:VAL?")).toString(), QStringLiteral("9.91E+37"));
        }
        QCOMPARE(timeouts.size(), 1);
        // The late answer arrives after the link gave up on it...
        VESK_AWAIT(h.testSet().withheldCount() == 1, "the answer kept at the test set");
        h.testSet().releaseWithheld();
        VESK_AWAIT(h.frontEnd().answersSent() > sentBefore, "the late answer sent");
        // ...and is not taken for the answer to the next query (given the time
        // an answered query needs on a busy machine).
        h.link().setTimeoutValue(20);
        QCOMPARE(h.link().Enter(QStringLiteral("*IDN?")).toString(), h.testSet().identity());
        QCOMPARE(timeouts.size(), 1);
    }

    void selfTestTimeoutDoesNotClear()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.testSet().faults().silent = true;
        h.visa().calls.clear();
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        const test::ExpectTimeout fast;
        QCOMPARE(h.link().SelfTest(), QString());
        QCOMPARE(timeouts.size(), 1);
        QCOMPARE(h.visa().calls, QStringList{"write:*TST?"});
    }

    void selfTestAndRevisionQuery()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.testSet().setIdentity(QStringLiteral("Maker,7361C,US123,A.02.05"));
        QCOMPARE(h.link().SelfTest(), QStringLiteral("0"));
        QCOMPARE(h.link().RevisionQuery(),
                 QStringLiteral("OCX Revision = 2.0.0 :: Instument FW = Maker,7361C,US123,A.02.05"));
    }

    // The bus link's error check: an answer without "," ends it without an
    // error, and the debug log is cut after every check.
    void errorCheck_data()
    {
        QTest::addColumn<QStringList>("answers"); // to SYST:ERR?, in turn; none: never answered
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<int>("queries");
        const QString noError = QStringLiteral("+0,\"No error\"");
        QTest::newRow("no error") << QStringList{noError} << QStringList{} << "0" << 1;
        QTest::newRow("one error") << QStringList{QStringLiteral("-113,\"Undefined header\""), noError}
                                   << QStringList{QStringLiteral("*CLS Caused \"Undefined header\"")}
                                   << "\"Undefined header\"" << 2;
        QTest::newRow("no comma") << QStringList{QStringLiteral("5")} << QStringList{} << "0" << 1;
        QTest::newRow("empty") << QStringList{QString()} << QStringList{} << "0" << 1;
        QTest::newRow("timed-out read") << QStringList{} << QStringList{} << "0" << 1;
    }
    void errorCheck()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, errors);
        QFETCH(QString, errorMessage);
        QFETCH(int, queries);
        std::atomic<int> asked = 0; // outlives the test set's thread, which counts into it
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.testSet().addCommand(QStringLiteral("SYSTem:ERRor?"), [&](const sim::ScpiCommand &) {
            const QString answer = answers.value(asked, answers.value(answers.size() - 1));
            ++asked;
            return sim::SimTestSet::Outcome{answer, {}};
        });
        const bool silent = answers.isEmpty();
        h.testSet().faults().silent = silent;
        // The check's own 600 s time-out runs out only where nothing answers.
        std::optional<test::ExpectTimeout> fast;
        if (silent)
            fast.emplace(0.001);
        h.link().setEnableDebugInfo(true); // sends "*CLS" and runs a check of its own
        // That check's queries have all reached the test set before counting starts.
        const auto checkQueries = [&] { return h.testSet().countReceived(QStringLiteral("SYSTem:ERRor?")); };
        VESK_AWAIT(checkQueries() >= 1 && asked == checkQueries(), "the opening check's queries");
        asked = 0;
        LinkDebugLog &log = ZR730XK::sharedDebugLog();
        log.clear();
        log.append(QString(LinkDebugLog::TrimThreshold + 1000, u'x'));
        QSignalSpy errorSpy(&h.link(), &LinkControl::Error);
        QSignalSpy timeoutSpy(&h.link(), &LinkControl::Timeout);

        h.link().Output(QStringLiteral("*CLS"));
        if (silent) // the one query of this check reached the test set too
            VESK_AWAIT(asked == 1, "the check's query");

        QStringList raised;
        for (const auto &arguments : errorSpy)
            raised << arguments.first().toString();
        QCOMPARE(raised, errors);
        QCOMPARE(timeoutSpy.size(), 0);
        QCOMPARE(h.link().ErrorMessage(), errorMessage);
        QCOMPARE(asked.load(), queries);
        QVERIFY(log.text().size() < LinkDebugLog::TrimThreshold);
        log.clear();
    }

    void percentReachesTheInstrumentUnchanged()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        settle(h);
        h.link().Output(QStringLiteral("DISP:TEXT '100% %s%n%d'"));
        h.link().Output(QStringLiteral("DISP"), QVariant(QStringLiteral("%x")));
        QVERIFY(waitForLines(h, 2));
        QCOMPARE(h.frontEnd().rawReceived(), QByteArray("DISP:TEXT '100% %s%n%d'\nDISP %x\n"));
    }

    void textValueHasABlankOnTheBusButNotInTheDebugLine()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.link().setModelessAllowed(false);
        h.link().setEnableDebugInfo(true);
        settle(h);
        QSignalSpy debug(&h.link(), &LinkControl::DebugInfo);
        h.link().Output(QStringLiteral("DISP"), QVariant(QStringLiteral("CALL")));
        QVERIFY(waitForLines(h, 2));
        QCOMPARE(receivedLines(h).first(), QByteArray("DISP CALL"));
        QVERIFY(!debug.isEmpty());
        QCOMPARE(debug.first().first().toString(), QStringLiteral("OmbusDirect : DISPCALL"));
    }

    void outputArrayChecksWithTheFirstNumberAndAnEllipsis_data()
    {
        QTest::addColumn<QVariantList>("points");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("not negative: a leading blank")
            << QVariantList{850.5, 900} << "OmbusDirect : LIST:FREQ  850.5, . . ."
            << QByteArray("LIST:FREQ 850.5,900");
        QTest::newRow("negative") << QVariantList{-3, 1} << "OmbusDirect : LIST:FREQ -3, . . ."
                                  << QByteArray("LIST:FREQ -3,1");
        QTest::newRow("text as given")
            << QVariantList{QStringLiteral(" 900 "), 1} << "OmbusDirect : LIST:FREQ  900 , . . ."
            << QByteArray("LIST:FREQ 900,1");
    }
    void outputArrayChecksWithTheFirstNumberAndAnEllipsis()
    {
        QFETCH(QVariantList, points);
        QFETCH(QString, checked);
        QFETCH(QByteArray, sent);
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.link().setModelessAllowed(false);
        h.link().setEnableDebugInfo(true);
        settle(h);
        QSignalSpy debug(&h.link(), &LinkControl::DebugInfo);
        h.link().OutputArray(QStringLiteral("LIST:FREQ"), points);
        QVERIFY(waitForLines(h, 1));
        QCOMPARE(receivedLines(h).first(), sent);
        QVERIFY(!debug.isEmpty());
        QCOMPARE(debug.first().first().toString(), checked);
    }

    void oversizedAnswerIsBoundedAtAWholeNumber_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("just fits") << 50;
        QTest::newRow("twice the field") << 120;
    }
    void oversizedAnswerIsBoundedAtAWholeNumber()
    {
        QFETCH(int, count);
        ZR730XKHarness h;
        QVERIFY(h.open());
        QSignalSpy errors(&h.link(), &LinkControl::Error);
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers << QStringLiteral("%1.123").arg(-1000 - i); // 9 characters each
        const QString full = numbers.join(u',');
        h.testSet().setAnswer(QStringLiteral("TRACe?"), full);

        const QString answer = h.link().Enter(QStringLiteral("TRAC?")).toString();

        QVERIFY(answer.size() < ZR730XK::FieldEnter);
        QVERIFY(full.startsWith(answer));
        if (full.size() < ZR730XK::FieldEnter - 1) {
            QCOMPARE(answer, full);
        } else {
            // Ends at the end of a number, never inside one, and says so.
            QVERIFY(!answer.isEmpty());
            QCOMPARE(full.at(answer.size()), QChar(u','));
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors.first().first().toString(),
                     QStringLiteral("The answer to TRAC? was longer than 498 characters; only its complete "
                                    "fields were kept."));
        }
        if (full.size() < ZR730XK::FieldEnter - 1)
            QCOMPARE(errors.size(), 0);
        // The rest of the long answer does not become the next answer.
        QCOMPARE(h.link().Enter(QStringLiteral("*IDN?")).toString(), h.testSet().identity());
    }

    // Each call ends within its time-out with a clear failure, whatever the
    // instrument sends, and the link holds one chunk of it at a time.
    void misbehavingInstrument_data()
    {
        QTest::addColumn<int>("manner");
        QTest::addColumn<double>("timeoutSeconds"); // real, shrunk only where nothing comes
        QTest::addColumn<int>("timeouts");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("nextAnswered"); // the next query gets its own answer
        const QString tooLong = QStringLiteral(
            "The answer to *IDN? was longer than 498 characters; only its complete fields were kept.");
        QTest::newRow("talks without end")
            << int(MisbehavingPeer::Manner::Stream) << 20.0 << 0 << tooLong << false;
        QTest::newRow("10 MB answer")
            << int(MisbehavingPeer::Manner::BigAnswer) << 600.0 << 0 << tooLong << true;
        QTest::newRow("never answers")
            << int(MisbehavingPeer::Manner::Silent) << 20.0 << 1 << QString() << true;
    }
    void misbehavingInstrument()
    {
        QFETCH(int, manner);
        QFETCH(double, timeoutSeconds);
        QFETCH(int, timeouts);
        QFETCH(QString, error);
        QFETCH(bool, nextAnswered);
        sim::ServerThread<MisbehavingPeer> peer([] { return new MisbehavingPeer; });
        QVERIFY(peer->port() != 0);
        RecordingVisa visa;
        GpibAddressMap map;
        map.setDefaultEndpoint({QStringLiteral("127.0.0.1"), peer->port()});
        visa.setAddressMap(map);
        ZR730XK link(visa);
        link.setTimeoutValue(timeoutSeconds);
        QVERIFY(link.OpenPort());
        QSignalSpy timeoutSpy(&link, &LinkControl::Timeout);
        QSignalSpy errors(&link, &LinkControl::Error);

        peer->manner = MisbehavingPeer::Manner(manner);
        {
            std::optional<test::ExpectTimeout> fast; // only where nothing comes
            if (timeouts > 0)
                fast.emplace();
            QCOMPARE(link.Enter(QStringLiteral("*IDN?")).toString(), LinkControl::NoMeasurementText());
        }
        QCOMPARE(timeoutSpy.size(), timeouts);
        if (error.isEmpty()) {
            QCOMPARE(errors.size(), 0);
        } else {
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors.first().first().toString(), error);
        }
        // The read's own time-out is back on the session.
        QCOMPARE(visa.sessionTimeout(link.InstrSession()),
                 quint64(ZR730XK::sessionTimeoutMs(timeoutSeconds)));

        // The link is still usable: a query made after an endless talker got
        // its (bounded) share of the stream ends too.
        peer->manner = MisbehavingPeer::Manner::Answer;
        const QString next = link.Enter(QStringLiteral("*IDN?")).toString();
        if (nextAnswered)
            QCOMPARE(next, QStringLiteral("Maker,7361E,X1,B.02"));
    }

    void simulatorProgramServesTheBusLink()
    {
        QProcess program;
        program.start(QStringLiteral(TESTSET_SIM_PATH),
                      {QStringLiteral("--front-end"), QStringLiteral("tcp"), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--identity"),
                       QStringLiteral("Maker,7361E,X1,B.02")});
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForReadyRead(10000));
        const QString where = QString::fromLocal8Bit(program.readLine()).trimmed();
        const auto endpoint = GpibAddressMap::parseEndpoint(where);
        QVERIFY2(endpoint && endpoint->host == QStringLiteral("127.0.0.1"), qPrintable(where));

        RecordingVisa visa;
        GpibAddressMap map;
        map.setDefaultEndpoint(*endpoint);
        visa.setAddressMap(map);
        ZR730XK link(visa);
        link.setTimeoutValue(20);
        QSignalSpy errors(&link, &LinkControl::Error);
        QVERIFY(link.OpenPort());
        QCOMPARE(link.Enter(QStringLiteral("*IDN?")).toString(), QStringLiteral("Maker,7361E,X1,B.02"));
        link.ClosePort();
        QCOMPARE(errors.size(), 0);

        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }

    // The message names the host and port that were tried (the resource's
    // own setting or the default), after the link's own words.
    void refusedConnectionFailsToOpen_data()
    {
        QTest::addColumn<bool>("ownEndpoint");
        QTest::addColumn<int>("address");
        QTest::newRow("the default endpoint") << false << 14;
        QTest::newRow("the resource's own endpoint") << true << 14;
        QTest::newRow("no bus address") << false << 31;
    }
    void refusedConnectionFailsToOpen()
    {
        QFETCH(bool, ownEndpoint);
        QFETCH(int, address);
        RecordingVisa visa;
        GpibAddressMap map;
        const GpibAddressMap::Endpoint fallback{QStringLiteral("127.0.0.1"), closedPort()};
        const GpibAddressMap::Endpoint own{QStringLiteral("localhost"), closedPort()};
        map.setDefaultEndpoint(fallback);
        if (ownEndpoint)
            map.setEndpoint(0, 14, own);
        visa.setAddressMap(map);
        ZR730XK link(visa);
        link.setInstrumentAddress(qint16(address));
        QSignalSpy errors(&link, &LinkControl::Error);
        QSignalSpy timeouts(&link, &LinkControl::Timeout);
        QVERIFY(!link.OpenPort());
        QVERIFY(!link.PortOpened());
        QCOMPARE(link.InstrSession(), VI_NULL);
        const GpibAddressMap::Endpoint &tried = ownEndpoint ? own : fallback;
        const QString expected =
            QStringLiteral("Port Failed to open properly. Port was closed.") +
            (address == 14
                 ? QStringLiteral(" Tried %1:%2 for GPIB0::14::INSTR.").arg(tried.host).arg(tried.port)
                 : QStringLiteral(" GPIB0::31::INSTR is no valid resource name."));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), expected);
        QCOMPARE(link.ErrorMessage(), expected);
        QCOMPARE(timeouts.size(), 0);
    }

    void aClosedLinkReportsItsCallsAsErrors()
    {
        RecordingVisa visa;
        ZR730XK link(visa);
        QSignalSpy errors(&link, &LinkControl::Error);
        QCOMPARE(link.Enter(QStringLiteral("*IDN?")).toString(), QStringLiteral("9.91E+37"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), VisaLibrary::describe(VI_ERROR_INV_OBJECT));
    }

    void secondOpenReplacesTheFirstSession()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        const ViSession first = h.zr().InstrSession();
        QVERIFY(h.open());
        QVERIFY(h.zr().InstrSession() != first);
        VESK_AWAIT(h.frontEnd().connectionsAccepted() == 2 && h.frontEnd().connectionsOpen() == 1,
                   "the first connection closed and the second one open");
    }

    void closePortTwice()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        QSignalSpy errors(&h.link(), &LinkControl::Error);
        h.link().ClosePort();
        QVERIFY(!h.link().PortOpened());
        h.link().ClosePort();
        QCOMPARE(errors.size(), 0);
        QCOMPARE(h.link().ErrorMessage(), QStringLiteral("0"));
        VESK_AWAIT(h.frontEnd().connectionsOpen() == 0, "the connection closed at the test set");
    }

    void enterArrayWithNoAnswerStoresNothing()
    {
        ZR730XKHarness h;
        h.link().setTimeoutValue(1);
        QVERIFY(h.open());
        h.testSet().faults().silent = true;
        QVariantList points(3, QStringLiteral("old"));
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        {
            const test::ExpectTimeout fast;
            h.link().EnterArray(QStringLiteral("TRAC?"), points);
        }
        QCOMPARE(timeouts.size(), 1);
        QCOMPARE(int(h.link().ItemsReceived()), 0);
        QCOMPARE(points, QVariantList(3, QStringLiteral("old")));
    }

    // The service-request wait, with the test set's status register read by
    // "STAT:OPER?" and its service request raised through *SRE.
    void serviceRequestWait_data()
    {
        QTest::addColumn<QList<int>>("readings"); // one per read, the last repeats
        QTest::addColumn<bool>("requested");      // the test set asks for service
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<int>("timeouts");
        QTest::newRow("bit on the first read") << QList<int>{0x10} << false << 5 << 0x10 << 0;
        QTest::newRow("bit on a later read") << QList<int>{0, 0, 0, 0x30} << true << 30 << 0x30 << 0;
        QTest::newRow("bit on the read after time ran out") << QList<int>{0, 0x10} << true << 0 << 0x10 << 0;
        QTest::newRow("request never comes") << QList<int>{0x01} << false << 2 << 0x01 << 1;
    }
    void serviceRequestWait()
    {
        QFETCH(QList<int>, readings);
        QFETCH(bool, requested);
        QFETCH(int, timeoutSeconds);
        QFETCH(int, expectedValue);
        QFETCH(int, timeouts);
        int reads = 0; // outlives the test set's thread, which counts into it
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.testSet().addCommand(QStringLiteral("STATus:OPERation?"), [&](const sim::ScpiCommand &) {
            const int value = readings.value(reads, readings.last());
            ++reads;
            return sim::SimTestSet::Outcome{QString::number(value), {}};
        });
        if (requested) {
            // A summary bit enabled for service requests sets the request bit.
            h.testSet().setStatusBits(16);
            h.testSet().processLine(QStringLiteral("*SRE 16"));
        }
        QSignalSpy timeoutSpy(&h.link(), &LinkControl::Timeout);
        QSignalSpy errors(&h.link(), &LinkControl::Error);

        h.link().WaitForInterrupt(QStringLiteral("STAT:OPER?"), 0x10, timeoutSeconds);

        QCOMPARE(int(h.link().StatusRegVal()), expectedValue);
        QCOMPARE(reads, int(readings.size()));
        QCOMPARE(timeoutSpy.size(), timeouts);
        QCOMPARE(errors.size(), 0);
        // Every way out cleans up: the enables are switched off.
        receivedAfterMarker(h);
        QVERIFY(h.testSet().countReceived(QStringLiteral("STATus:OPERation:ENABle")) >= 1);
        QVERIFY(h.visa().calls.contains(QStringLiteral("disable")));
        if (timeouts)
            QCOMPARE(h.link().ErrorMessage(), VisaLibrary::describe(VI_ERROR_TMO));
    }

    void serviceRequestWaitWithAnUnreadableRegisterEndsQuietly()
    {
        ZR730XKHarness h;
        QVERIFY(h.open());
        h.testSet().setAnswer(QStringLiteral("STATus:OPERation?"), QStringLiteral("abc"));
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        QSignalSpy errors(&h.link(), &LinkControl::Error);
        h.link().WaitForInterrupt(QStringLiteral("STAT:OPER?"), 0x10, 5);
        QCOMPARE(timeouts.size() + errors.size(), 0);
        QCOMPARE(int(h.link().StatusRegVal()), 0);
    }
};

QTEST_GUILESS_MAIN(TestZR730XK)
#include "tst_ZR730XK.moc"
