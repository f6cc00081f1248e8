#include "SerialLinkContractTest.h"

#include "tools/testset-sim/SimTestSet.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace vesk {

namespace {
const QString OpenFailedText = QStringLiteral("Port Failed to open due to error: ");
} // namespace

SerialLinkContractTest::SerialLinkContractTest(SerialLinkHarnessFactory factory,
                                               QList<OpeningWait> openingWaits, QObject *parent)
    : RealTimeoutsTest(parent), m_factory(std::move(factory)), m_openingWaits(std::move(openingWaits))
{
}

void SerialLinkContractTest::silentTestSetFailsTheOpening()
{
    const std::unique_ptr<SerialLinkHarness> harness = m_factory();
    QVERIFY2(harness->started(), qPrintable(harness->startError()));
    harness->testSet().faults().silent = true;
    QSignalSpy timeouts(&harness->link(), &LinkControl::Timeout);
    QSignalSpy errors(&harness->link(), &LinkControl::Error);

    {
        const test::ExpectTimeout fast;
        QVERIFY(!harness->open());
    }

    const QString text =
        QStringLiteral("Port to Serial Instrument failed to open properly. Port was closed.");
    QCOMPARE(timeouts.size(), 0);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), text);
    QCOMPARE(harness->link().ErrorMessage(), text);
    QVERIFY(!harness->link().PortOpened());
    // The port is closed: a query now fails at once instead of waiting.
    harness->clearRawReceived();
    harness->link().Enter(QStringLiteral("*IDN?"));
    QVERIFY(harness->rawReceived().isEmpty());
}

// The identification query of the opening waits the link's own time, but
// never longer than one 50 s slice. Each case's scale lets a wrong wait show:
// a shorter one ends before the case's wait, a longer one (stretched where the
// link does not stretch, not stretched where it does, going on to the next
// slice) takes an answer that comes half a second after it.
void SerialLinkContractTest::openingWaitsOneSliceAtMost_data()
{
    QTest::addColumn<double>("timeoutValue");
    QTest::addColumn<qint64>("waitMs");
    QTest::addColumn<double>("scale");
    for (const OpeningWait &wait : m_openingWaits)
        QTest::newRow(wait.name) << wait.timeoutValue << wait.waitMs << wait.scale;
}

void SerialLinkContractTest::openingWaitsOneSliceAtMost()
{
    QFETCH(double, timeoutValue);
    QFETCH(qint64, waitMs);
    QFETCH(double, scale);
    verifyOpeningWaits(m_factory, timeoutValue, waitMs, scale);
}

void SerialLinkContractTest::portThatDoesNotExistFailsTheOpening()
{
    const std::unique_ptr<SerialLinkHarness> harness = m_factory();
    harness->link().setPortDevice(QStringLiteral("/dev/no-such-serial-port"));
    QSignalSpy errors(&harness->link(), &LinkControl::Error);

    QVERIFY(!harness->link().OpenPort());

    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).at(0).toString().startsWith(OpenFailedText),
             qPrintable(errors.at(0).at(0).toString()));
    QVERIFY(!harness->link().PortOpened());
}

void SerialLinkContractTest::lineUnpluggedDuringTheOpeningFailsIt_data()
{
    QTest::addColumn<bool>("atTheStart");
    // At the start: the first time the opening lets events run (the converter
    // link learns the baud rate then).
    QTest::newRow("at the start") << true;
    QTest::newRow("after *CLS") << false;
}

void SerialLinkContractTest::lineUnpluggedDuringTheOpeningFailsIt()
{
    QFETCH(bool, atTheStart);
    const std::unique_ptr<SerialLinkHarness> harness = m_factory();
    // No identity comes back, so only the lost line can end the opening early.
    harness->testSet().faults().silent = true;
    harness->link().setHandshaking(1);
    QSignalSpy timeouts(&harness->link(), &LinkControl::Timeout);
    QSignalSpy errors(&harness->link(), &LinkControl::Error);
    const auto unplug = [&] { QTimer::singleShot(0, this, [&] { harness->unplug(); }); };
    if (atTheStart)
        unplug();
    else
        connect(&harness->testSet(), &sim::SimTestSet::lineReceived, this, [&](const QString &line) {
            if (line == QStringLiteral("*CLS"))
                unplug();
        });

    QVERIFY(!harness->open());

    QVERIFY(!harness->link().PortOpened());
    QCOMPARE(timeouts.size(), 0);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).at(0).toString().startsWith(OpenFailedText),
             qPrintable(errors.at(0).at(0).toString()));
    // A flow control of the opening's own does not outlive the failed opening.
    QCOMPARE(harness->link().Handshaking(), 1);
}

void SerialLinkContractTest::unpluggedLineIsReported()
{
    const std::unique_ptr<SerialLinkHarness> harness = m_factory();
    QVERIFY(harness->open());
    QSignalSpy timeouts(&harness->link(), &LinkControl::Timeout);
    QSignalSpy errors(&harness->link(), &LinkControl::Error);
    harness->unplug();

    QCOMPARE(harness->link().Enter(QStringLiteral("*IDN?")).toString(), QStringLiteral("9.91E+37"));
    harness->link().Output(QStringLiteral("*CLS"));

    // Failures of the link, not a test set that stays silent.
    QCOMPARE(timeouts.size(), 0);
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Query of serial information failed."));
    QCOMPARE(errors.at(1).at(0).toString(), QStringLiteral("Sending of serial information failed."));
}

} // namespace vesk
