/*
 * Exercises SimTestSet on its own: processLine runs a line through the built-in IEEE 488.2 common
 * commands, the error queue and the status registers, or through commands and fixed answers added
 * with addCommand and setAnswer, and returns an outcome whose answer joins the answers of a line's
 * queries with semicolons. Alongside it, the transcript keeps received lines within line and
 * character limits, frameAnswer turns an answer into bytes shaped by the faults settings, and
 * deliver decides when, and whether, a send callback runs for a given front-end object. The tests
 * change the faults between calls to steer the calls that follow.
 */
#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"
#include "tools/testset-sim/SimTestSet.h"

#include <QTest>

#include <memory>

using namespace vesk;
using namespace vesk::sim;

class TestSimTestSet : public QObject {
    Q_OBJECT

private slots:
    void answersTheCommonQueries()
    {
        SimTestSet testSet;
        // The identity and options set here are what *IDN? and *OPT? answer; the lower-case *opt?
        // shows common headers match in any case.
        testSet.setIdentity(QStringLiteral("Maker,7361C,US1,A.01"));
        testSet.setOptions(QStringLiteral("001,002"));
        QCOMPARE(testSet.processLine(QStringLiteral("*IDN?")).answer, QStringLiteral("Maker,7361C,US1,A.01"));
        QCOMPARE(testSet.processLine(QStringLiteral("*opt?")).answer, QStringLiteral("001,002"));
        // Two queries in one line give one answer, their texts joined by a semicolon; a line with
        // no query has no answer at all.
        QCOMPARE(testSet.processLine(QStringLiteral("*IDN?;*OPT?")).answer,
                 QStringLiteral("Maker,7361C,US1,A.01;001,002"));
        QVERIFY(!testSet.processLine(QStringLiteral("*CLS")).hasAnswer);
    }

    void errorQueueIsReadInOrder()
    {
        SimTestSet testSet;
        // The unknown header queues -113 before the pushed -222, and SYST:ERR? returns the oldest
        // first; the long form with NEXT reads the same queue, and an empty queue answers +0 with
        // No error.
        testSet.processLine(QStringLiteral("NO:SUCH:COMMAND"));
        testSet.pushError(-222, QStringLiteral("Data out of range"));
        QCOMPARE(testSet.processLine(QStringLiteral("SYST:ERR?")).answer,
                 QStringLiteral("-113,\"Undefined header\""));
        QCOMPARE(testSet.processLine(QStringLiteral("SYSTEM:ERROR:NEXT?")).answer,
                 QStringLiteral("-222,\"Data out of range\""));
        QCOMPARE(testSet.processLine(QStringLiteral("SYST:ERR?")).answer, QStringLiteral("+0,\"No error\""));
    }

    void errorQueueOverflows()
    {
        SimTestSet testSet;
        // 40 errors go into a queue that holds 30 entries; its last entry becomes the overflow
        // marker, so 29 of the pushed errors remain.
        for (int i = 0; i < 40; ++i)
            testSet.pushError(-200, QStringLiteral("Execution error"));
        const QStringList queue = testSet.errorQueue();
        QCOMPARE(queue.size(), 30);
        QCOMPARE(queue.last(), QStringLiteral("-350,\"Queue overflow\""));
    }

    void statusRegisters()
    {
        SimTestSet testSet;
        testSet.processLine(QStringLiteral("*CLS"));
        QCOMPARE(testSet.processLine(QStringLiteral("*STB?")).answer, QStringLiteral("0"));
        // Bit 32 is enabled in both the event status enable and the service request enable, so a
        // command error carries through to a service request.
        testSet.processLine(QStringLiteral("*ESE 32;*SRE 32"));
        testSet.processLine(QStringLiteral("BAD:HEADER"));
        // Error queue (4), event summary (32) and the request for service (64).
        QCOMPARE(testSet.processLine(QStringLiteral("*STB?")).answer, QStringLiteral("100"));
        QVERIFY(testSet.serviceRequest());
        // *ESR? returns the command error bit and clears it; *CLS then clears the rest, and the
        // service request goes down with it.
        QCOMPARE(testSet.processLine(QStringLiteral("*ESR?")).answer, QStringLiteral("32"));
        QCOMPARE(testSet.processLine(QStringLiteral("*ESR?")).answer, QStringLiteral("0"));
        testSet.processLine(QStringLiteral("*CLS"));
        QCOMPARE(testSet.processLine(QStringLiteral("*STB?")).answer, QStringLiteral("0"));
        QVERIFY(!testSet.serviceRequest());
    }

    // IEEE 488.2 status reporting as a station relies on it: what a power-on,
    // *CLS, *RST and the reads leave in the event status register (ESR) and
    // its enable register (ESE). Each row starts from a test set whose ESE is
    // 16 and whose ESR holds a command error (32), then sends `lines` and
    // reads both registers with one "*ESE?;*ESR?".
    void eventStatusFollowsIeee4882_data()
    {
        QTest::addColumn<bool>("powerOn");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("registers"); // "ESE;ESR"
        QTest::addColumn<int>("errors");        // left in the error queue
        QTest::newRow("as it was") << false << ""
                                   << "16;32" << 1;
        QTest::newRow("power-on") << true << ""
                                  << "0;128" << 0;
        QTest::newRow("*CLS clears the register and the queue") << false << "*CLS"
                                                                << "16;0" << 0;
        QTest::newRow("*CLS after a power-on clears its bit too") << true << "*CLS"
                                                                  << "0;0" << 0;
        QTest::newRow("*RST leaves the status alone") << false << "*RST"
                                                      << "16;32" << 1;
        QTest::newRow("*RST after a power-on keeps its bit") << true << "*RST"
                                                             << "0;128" << 0;
        QTest::newRow("*ESE sets the enable only") << true << "*ESE 128"
                                                   << "128;128" << 0;
        QTest::newRow("*ESR? reads and clears") << true << "*ESR?"
                                                << "0;0" << 0;
        QTest::newRow("*OPC sets its bit") << false << "*CLS;*OPC"
                                           << "16;1" << 0;
    }
    void eventStatusFollowsIeee4882()
    {
        QFETCH(bool, powerOn);
        QFETCH(QString, lines);
        QFETCH(int, errors);
        SimTestSet testSet;
        // A new test set reports power-on once; this read clears it so each row starts from the
        // ESE and ESR its comment describes.
        QCOMPARE(testSet.processLine(QStringLiteral("*ESR?")).answer,
                 QStringLiteral("128")); // new: switched on
        testSet.processLine(QStringLiteral("*ESE 16"));
        // The unknown header queues one error and sets the command error bit 32, which ESE 16 does
        // not enable.
        testSet.processLine(QStringLiteral("NO:SUCH:HEADER"));
        testSet.processLine(QStringLiteral("*SRE 32"));
        if (powerOn)
            testSet.powerOn();
        if (!lines.isEmpty())
            testSet.processLine(lines);
        QCOMPARE(testSet.errorQueue().size(), errors);
        // QTEST compares against the row's registers column without a QFETCH.
        QTEST(testSet.processLine(QStringLiteral("*ESE?;*ESR?")).answer, "registers");
        // A power-on clears the service request enable as well; nothing else does.
        QCOMPARE(testSet.processLine(QStringLiteral("*SRE?")).answer,
                 powerOn ? QStringLiteral("0") : QStringLiteral("32"));
    }

    // What the built-in tree refuses, and the error it queues for it.
    void refusedCommandsQueueTheirError_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("query with a parameter") << "*IDN? 5"
                                                << "-108,\"Parameter not allowed\"";
        QTest::newRow("command with a parameter") << "*CLS 1"
                                                  << "-108,\"Parameter not allowed\"";
        QTest::newRow("register without a value") << "*ESE"
                                                  << "-109,\"Missing parameter\"";
        QTest::newRow("register with two values") << "*SRE 1,2"
                                                  << "-108,\"Parameter not allowed\"";
        // A word where a number is due is a type error, not a range error.
        QTest::newRow("register with a word") << "*SRE ON"
                                              << "-104,\"Data type error\"";
        QTest::newRow("register above 255") << "*ESE 256"
                                            << "-222,\"Data out of range\"";
        QTest::newRow("register below 0") << "*SRE -1"
                                          << "-222,\"Data out of range\"";
        // A value far beyond any int is refused with the same range error as 256.
        QTest::newRow("register far out of range") << "*SRE 1e300"
                                                   << "-222,\"Data out of range\"";
        // A header must match node by node; a longer word that only begins with STATUS is
        // undefined.
        QTest::newRow("header that only starts like one") << "STATUSXYZ:ENAB 1"
                                                          << "-113,\"Undefined header\"";
        QTest::newRow("open quote") << "DISP:TEXT 'abc"
                                    << "-151,\"Invalid string data\"";
    }
    void refusedCommandsQueueTheirError()
    {
        QFETCH(QString, line);
        QFETCH(QString, error);
        SimTestSet testSet;
        // ESE 4 and SRE 36 are set first so the last check can show that a refused command left
        // them as they were.
        testSet.processLine(QStringLiteral("*ESE 4;*SRE 36"));
        // A refused line answers nothing, even when it is a query, and queues exactly one error.
        QVERIFY(!testSet.processLine(line).hasAnswer);
        QCOMPARE(testSet.errorQueue(), QStringList{error});
        // A refused value leaves the registers as they were.
        testSet.processLine(QStringLiteral("*CLS"));
        QCOMPARE(testSet.processLine(QStringLiteral("*ESE?;*SRE?")).answer, QStringLiteral("4;36"));
    }

    void registersTakeTheirWholeRange_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("0") << "0"
                           << "0";
        QTest::newRow("255") << "255"
                             << "255";
        // A fractional value is rounded to the nearest integer, so 31.6 is stored as 32.
        QTest::newRow("rounded") << "31.6"
                                 << "32";
    }
    void registersTakeTheirWholeRange()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        SimTestSet testSet;
        // The status commands after the semicolons must also be accepted by the built-in tree,
        // since no error may be queued.
        testSet.processLine(QStringLiteral("*SRE ") + value +
                            QStringLiteral(";STAT:OPER:ENAB 1;STATUS:HARD1:ENAB 0"));
        QVERIFY(testSet.errorQueue().isEmpty());
        QCOMPARE(testSet.processLine(QStringLiteral("*SRE?")).answer, stored);
    }

    void transcriptKeepsAWindowOfTheLatestLines()
    {
        SimTestSet testSet;
        // Ten lines more than the limit, then *CLS: the oldest lines drop out, and the newest
        // stays last.
        for (qsizetype i = 0; i < SimTestSet::MaxTranscriptLines + 10; ++i)
            testSet.processLine(QStringLiteral("*WAI"));
        testSet.processLine(QStringLiteral("*CLS"));
        QCOMPARE(testSet.received().size(), SimTestSet::MaxTranscriptLines);
        QCOMPARE(testSet.received().last(), QStringLiteral("*CLS"));

        // Each line carries 1 << 20 (1048576) x characters plus the header and quotes; the lines
        // kept must together stay within MaxTranscriptChars, however few lines that allows.
        const QString longLine = QStringLiteral("DISP:TEXT '") + QString(1 << 20, u'x') + u'\'';
        for (int i = 0; i < 40; ++i)
            testSet.processLine(longLine);
        qsizetype chars = 0;
        for (const QString &line : testSet.received())
            chars += line.size();
        QVERIFY(chars <= SimTestSet::MaxTranscriptChars);
    }

    void ownCommandsAndAnswers()
    {
        SimTestSet testSet;
        double frequency = 0;
        testSet.addCommand(QStringLiteral("RFGenerator:FREQuency"), [&](const ScpiCommand &command) {
            // Read in place: a default parameter copied out of value() trips GCC's
            // maybe-uninitialized check on the empty optional in a Release build.
            if (!command.parameters.isEmpty())
                frequency = command.parameters.first().toDouble();
            return SimTestSet::Outcome{};
        });
        testSet.addCommand(QStringLiteral("RFGenerator:FREQuency?"), [&](const ScpiCommand &) {
            return SimTestSet::Outcome{QString::number(frequency, 'f', 0), {}};
        });
        // The lower-case long form rfgenerator:freq matches the registered pattern, just as
        // RFG:FREQ? matches the query.
        testSet.processLine(QStringLiteral("rfgenerator:freq 850.5 MHZ"));
        QCOMPARE(testSet.processLine(QStringLiteral("RFG:FREQ?")).answer, QStringLiteral("850500000"));
        // setAnswer takes over a built-in query.
        testSet.setAnswer(QStringLiteral("*IDN?"), QStringLiteral("replaced"));
        QCOMPARE(testSet.processLine(QStringLiteral("*IDN?")).answer, QStringLiteral("replaced"));
        QVERIFY(testSet.errorQueue().isEmpty());
    }

    void transcriptKeepsEveryLine()
    {
        SimTestSet testSet;
        testSet.processLine(QStringLiteral("*CLS"));
        testSet.processLine(QStringLiteral("SYST:ERR?;:SYST:ERR?"));
        QCOMPARE(testSet.received(),
                 (QStringList{QStringLiteral("*CLS"), QStringLiteral("SYST:ERR?;:SYST:ERR?")}));
        // countReceived matches commands, not lines: the one line holding two SYST:ERR? units
        // counts twice.
        QCOMPARE(testSet.countReceived(QStringLiteral("SYSTem:ERRor?")), 2);
        testSet.clearTranscript();
        QVERIFY(testSet.received().isEmpty());
    }

    void faultsShapeTheAnswerBytes()
    {
        SimTestSet testSet;
        QCOMPARE(testSet.frameAnswer(QStringLiteral("abc"), "\r"), QByteArray("abc\r"));
        testSet.faults().nulAfter = 1;
        testSet.faults().junkAfterTerminator = "xyz";
        // nulAfter = 1 puts a NUL after the first character, and the junk follows the terminator:
        // a, NUL, b, c, CR, LF, x, y, z make nine bytes, so the length is given explicitly past
        // the NUL.
        QCOMPARE(testSet.frameAnswer(QStringLiteral("abc"), "\r\n"), QByteArray("a\0bc\r\nxyz", 9));
    }

    void faultsDecideWhenAnAnswerGoesOut()
    {
        ScopedTimeScale fast(0.01);
        SimTestSet testSet;
        int sent = 0;
        const auto send = [&] { ++sent; };

        // With no fault set, deliver runs the send at once, before it returns.
        testSet.deliver(this, send);
        QCOMPARE(sent, 1); // at once

        testSet.faults().silent = true;
        // A silent test set never sends, even after pending events are processed.
        testSet.deliver(this, send);
        EventWait::processPendingEvents();
        QCOMPARE(sent, 1);

        testSet.faults().silent = false;
        testSet.faults().lateMs = 100;
        // A late answer is sent by the event loop after lateMs, so it has not gone out when
        // deliver returns.
        testSet.deliver(this, send);
        QCOMPARE(sent, 1); // not yet
        VESK_AWAIT(sent == 2, "the late answer");

        // A late answer whose front end went away meanwhile is dropped.
        auto gone = std::make_unique<QObject>();
        // The front-end object is destroyed before the late send is due, so waiting for a third
        // send must time out.
        testSet.deliver(gone.get(), send);
        gone.reset();
        QVERIFY(!EventWait::waitFor([&] { return sent > 2; }, 1000));

        // Withheld answers wait for the test, then go out in order; one whose
        // front end went away is dropped.
        testSet.faults().lateMs = 0;
        testSet.faults().withheld = true;
        QList<int> order;
        auto leaving = std::make_unique<QObject>();
        testSet.deliver(this, [&] { order << 1; });
        testSet.deliver(leaving.get(), [&] { order << 2; });
        testSet.deliver(this, [&] { order << 3; });
        EventWait::processPendingEvents();
        QVERIFY(order.isEmpty());
        leaving.reset();
        // All three deliveries are held, the one for the destroyed object included, until
        // releaseWithheld drops that one and sends the others in order.
        QCOMPARE(testSet.withheldCount(), 3);
        testSet.releaseWithheld();
        QCOMPARE(order, (QList<int>{1, 3}));
        QCOMPARE(testSet.withheldCount(), 0);
        // releaseWithheld empties the held list, so a second call sends nothing.
        testSet.releaseWithheld(); // nothing is sent twice
        QCOMPARE(order, (QList<int>{1, 3}));
        // The release ended the withholding: the next answer goes at once.
        testSet.deliver(this, [&] { order << 4; });
        QCOMPARE(order, (QList<int>{1, 3, 4}));
    }
};

QTEST_GUILESS_MAIN(TestSimTestSet)
#include "tst_SimTestSet.moc"
