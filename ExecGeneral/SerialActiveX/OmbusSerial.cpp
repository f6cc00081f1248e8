#include "OmbusSerial.h"

#include "ExecGeneral/LinkCommon/LinkDebugLog.h"
#include "ExecGeneral/LinkCommon/SerialLineSettings.h"
#include "common/EventWait.h"
#include "common/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {
constexpr char CR = '\r';
// The pause between the steps of the converter's baud-rate learning.
constexpr double OpeningPauseSeconds = 0.2;
constexpr int BaudLearningLines = 5;
// The longest TimeoutValue taken as it is (a day).
constexpr double LongestTimeoutSeconds = 86400;
} // namespace

OmbusSerial::OmbusSerial(QObject *parent)
    : SerialLinkControl(sharedDebugLog(), QStringLiteral("19200,n,8,1"), parent)
{
    // A new instance keeps the serial port's own line settings until the host
    // sets them or a property bag gives them.
    setDefaults(14, 1);
}

LinkDebugLog &OmbusSerial::sharedDebugLog()
{
    static LinkDebugLog log(QStringLiteral("frmOmbusSer"), QStringLiteral("Serial/Ombus Debug Information"));
    return log;
}

// ---------------------------------------------------------------- rules

qint64 OmbusSerial::queryWaitMs(double timeoutValue)
{
    const double value = timeoutValue > 0 ? std::min(timeoutValue, LongestTimeoutSeconds) : 0.0;
    double seconds = num::RoundHalfEven(value);
    if (seconds < 30)
        seconds = num::RoundHalfEven(seconds * 2.5);
    if (seconds > 0)
        return qint64(seconds) * 1000;
    return std::max<qint64>(1, std::llround(value * 2500));
}

QString OmbusSerial::addressText(qint16 address)
{
    const QString digits = QStringLiteral("%1").arg(std::abs(int(address)), 2, 10, QChar(u'0'));
    return address < 0 ? QStringLiteral("-") + digits : digits;
}

QByteArray OmbusSerial::commandFrame(const QString &command) const
{
    // The separator goes out even for an empty command.
    return (QStringLiteral("OA;") + addressText(InstrumentAddress()) + u';' + command).toLatin1() + CR;
}

QByteArray OmbusSerial::addressFrame(const char *prefix) const
{
    return QByteArray(prefix) + addressText(InstrumentAddress()).toLatin1() + CR;
}

// ---------------------------------------------------------------- transport

void OmbusSerial::writeOrFail(const QByteArray &bytes)
{
    if (!write(bytes))
        throw LinkFailure{failureText()};
}

void OmbusSerial::setUpConverter()
{
    ShowDebug(QStringLiteral(" : Port opened to IO device @ port %1.").arg(OmbusPort()));

    doDelay(OpeningPauseSeconds);
    for (int i = 0; i < BaudLearningLines; ++i) {
        writeOrFail(QByteArray(1, CR));
        doDelay(OpeningPauseSeconds);
    }
    ShowDebug(QStringLiteral(" : Auto baud sent to IO device."));
    writeOrFail("I");
    for (const char *setup : {"EC;0", "H;0", "X;0", "TB;1", "TC;2", "EO;1"})
        writeOrFail(QByteArray(setup) + CR);
    ShowDebug(QStringLiteral(" : Configuration sent to IO device."));
    writeOrFail(QByteArray("\x01") + CR);

    clearDevice();
    sendLine(QStringLiteral("TRIG:ABORT"));
    ShowDebug(QStringLiteral(" : TRIG:ABORT"));
    sendLine(QStringLiteral("*CLS"));
    ShowDebug(QStringLiteral(" : *CLS"));

    const qint32 handshaking = Handshaking();
    const char *hardware = handshaking >= 2 ? "H;1" : "H;0";
    const char *software = handshaking == 1 || handshaking == 3 ? "X;1" : "X;0";
    if (handshaking >= 0 && handshaking <= 3) {
        writeOrFail(QByteArray(hardware) + CR);
        writeOrFail(QByteArray(software) + CR);
    }
}

bool OmbusSerial::openTransport()
{
    setOpenInProgress(true);
    if (EnableDebugInfo())
        ClearStatus();

    openSerialPort();

    // The converter is set up without flow control, then told the real one;
    // the port gets the real one back however the set-up ends.
    holdFlowControl();
    try {
        setUpConverter();
    } catch (...) {
        releaseFlowControl();
        throw;
    }
    releaseFlowControl();

    queryLine(QStringLiteral("*IDN?"));
    ShowDebug(QStringLiteral(" : *IDN?"));
    if (!serial().isOpen())
        throw LinkFailure{failureText()};
    if (closeIfStopped())
        return false;
    if (lastQueryTimedOut()) {
        closeTransport();
        setPortOpened(false);
        SetError(QStringLiteral("Port to Serial Instrument failed to open properly. Port was closed."));
        return false;
    }
    setPortOpened(true);
    return true;
}

void OmbusSerial::sendLine(const QString &command)
{
    if (write(commandFrame(command)))
        clearPendingError();
    else
        setPendingError(-1, QStringLiteral("Sending of serial information failed."));
}

void OmbusSerial::clearDevice()
{
    if (write(addressFrame("C;")))
        clearPendingError();
    else
        setPendingError(-1, QStringLiteral("Device Clear failed."));
}

QString OmbusSerial::queryLine(const QString &command)
{
    if (!startQuery())
        return QString();
    if (!command.contains(u'?'))
        return QString();

    // While opening, the first timer slice without an answer ends the query.
    const qint64 fullWaitMs = queryWaitMs(TimeoutValue());
    const qint64 waitMs = openInProgress() ? std::min(fullWaitMs, WaitSliceMs) : fullWaitMs;
    receiveBuffer().clear();
    const QDeadlineTimer deadline(EventWait::scaled(waitMs), Qt::PreciseTimer);
    if (!requestAnswer(command))
        return failQuery();
    if (waitForLine(deadline))
        return receivedLine();
    if (!serial().isOpen())
        return failQuery(); // the port went away during the wait
    if (stopRequested())
        return QString(); // no time-out: the host stopped waiting

    setLastQueryTimedOut(true);
    if (!openInProgress())
        RaiseTimeout();
    return QString();
}

bool OmbusSerial::requestAnswer(const QString &command)
{
    if (!write(commandFrame(command)))
        return false;
    // Whatever came before the request is not its answer.
    serial().clear(QSerialPort::Input);
    receiveBuffer().clear();
    return write(addressFrame("EN;"));
}

QString OmbusSerial::receivedLine() const { return TrimReply(QString::fromLatin1(receiveBuffer())); }

bool OmbusSerial::waitForLine(const QDeadlineTimer &deadline)
{
    // A port that went away ends the wait too, and so does the host's stop.
    EventWait::waitUntil([this] { return lineArrived() || !serial().isOpen() || stopRequested(); }, deadline);
    return lineArrived();
}

void OmbusSerial::recoverFromTimeout()
{
    write(QByteArray("\x01") + CR);
    clearDevice();
    sendLine(QStringLiteral("TRIG:ABORT"));
}

void OmbusSerial::waitForStatusBits(const QString &statusReg, qint32 decBits, qint32 timeoutSeconds)
{
    const qint64 budgetMs = std::max<qint64>(0, qint64(timeoutSeconds)) * 1000;
    const QDeadlineTimer deadline(EventWait::scaled(budgetMs), Qt::PreciseTimer);
    // The status enables are cleared whether the time ran out or the host
    // stopped waiting; only running out of time is a time-out.
    const auto giveUp = [this] {
        doCleanupInterrupt();
        if (!stopRequested())
            RaiseTimeout();
    };
    while ((StatusRegVal() & decBits) == 0) {
        serial().clear(QSerialPort::Input);
        receiveBuffer().clear();
        write(QByteArray("SQ") + CR);
        if (!waitForLine(deadline))
            return giveUp();
        if (receivedLine() != u"Y")
            continue;
        requestAnswer(statusReg);
        if (!waitForLine(deadline))
            return giveUp();
        const double value = num::Val(receivedLine());
        setStatusRegVal(qint32(std::clamp(value, -2147483648.0, 2147483647.0)));
    }
    doCleanupInterrupt();
}

} // namespace vesk
