#include "Plinket.h"

#include "ExecGeneral/LinkCommon/LinkDebugLog.h"
#include "common/EventWait.h"
#include "common/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {
const QByteArray CrLf("\r\n");
// The longest TimeoutValue taken as it is (a day).
constexpr double LongestTimeoutSeconds = 86400;
} // namespace

Plinket::Plinket(QObject *parent) : SerialLinkControl(sharedDebugLog(), QStringLiteral("9600,n,8,1"), parent)
{
    // A new instance keeps the serial port's own line settings until the host
    // sets them.
    setDefaults(1, 1);
}

LinkDebugLog &Plinket::sharedDebugLog()
{
    static LinkDebugLog log(QStringLiteral("frmSerialDebug"),
                            QStringLiteral("Serial/Ombus Debug Information"));
    return log;
}

// ---------------------------------------------------------------- rules

QList<qint64> Plinket::waitSlices(double timeoutValue)
{
    const double value = timeoutValue > 0 ? std::min(timeoutValue, LongestTimeoutSeconds) : 0.0;
    qint64 totalMs = qint64(num::RoundHalfEven(value)) * 1000;
    if (totalMs <= 0)
        totalMs = std::max<qint64>(1, std::llround(value * 1000));
    QList<qint64> slices;
    for (qint64 left = totalMs; left > 0; left -= WaitSliceMs)
        slices << std::min(left, WaitSliceMs);
    return slices;
}

// ---------------------------------------------------------------- transport

void Plinket::dropInput()
{
    // What the port, the system and this link hold is thrown away: a line that
    // came late for an earlier command must not pass for the next answer.
    serial().readAll();
    serial().clear(QSerialPort::Input);
    receiveBuffer().clear();
}

bool Plinket::openTransport()
{
    setLastQueryTimedOut(false);
    if (EnableDebugInfo())
        ClearStatus(); // the port is not open yet: its "*CLS" fails quietly
    setOpenInProgress(true);
    openSerialPort();
    ShowDebug(QStringLiteral(" : Port opened to IO device @ port ") + num::Str(qint64(SerialPort())) +
              QStringLiteral("."));

    clearDevice();
    sendLine(QStringLiteral("TRIG:ABORT"));
    ShowDebug(QStringLiteral(" : TRIG:ABORT"));
    if (!lastQueryTimedOut()) {
        sendLine(QStringLiteral("*CLS"));
        ShowDebug(QStringLiteral(" : *CLS"));
    }
    if (!lastQueryTimedOut()) {
        queryLine(QStringLiteral("*IDN?"));
        ShowDebug(QStringLiteral(" : *IDN?"));
    }
    if (!serial().isOpen())
        throw LinkFailure{failureText()};
    if (closeIfStopped())
        return false;
    if (lastQueryTimedOut()) {
        closeTransport();
        SetError(QStringLiteral("Port to Serial Instrument failed to open properly. Port was closed."));
        setPortOpened(false);
        return false;
    }
    setPortOpened(true);
    setOpenInProgress(false);
    return true;
}

void Plinket::sendLine(const QString &command)
{
    if (write(command.toLatin1() + CrLf))
        clearPendingError();
    else
        setPendingError(-1, QStringLiteral("Sending of serial information failed."));
}

void Plinket::clearDevice()
{
    // A direct line has no device clear.
    clearPendingError();
}

void Plinket::recoverFromTimeout()
{
    clearDevice();
    sendLine(QStringLiteral("TRIG:ABORT"));
}

QString Plinket::queryLine(const QString &command)
{
    if (!startQuery())
        return QString();
    if (!command.contains(u'?'))
        return QString();
    // Before the command goes out, not after: an answer may come back before
    // anything after the write runs.
    dropInput();
    if (!write(command.toLatin1() + CrLf))
        return failQuery();
    return waitForAnswer();
}

QString Plinket::readLine()
{
    if (!startQuery())
        return QString();
    dropInput();
    return waitForAnswer();
}

QString Plinket::waitForAnswer()
{
    // A port that went away ends the wait too, and so does the host's stop.
    const auto over = [this] { return lineArrived() || !serial().isOpen() || stopRequested(); };
    for (const qint64 slice : waitSlices(TimeoutValue())) {
        if (EventWait::waitFor(over, slice)) {
            if (lineArrived())
                return TrimReply(QString::fromLatin1(receiveBuffer()));
            // Stopped: no time-out, nothing came.
            return serial().isOpen() ? QString() : failQuery();
        }
        if (openInProgress()) {
            // While opening, one slice without an answer ends it quietly.
            setLastQueryTimedOut(true);
            return QString();
        }
    }
    setLastQueryTimedOut(true);
    RaiseTimeout();
    return QString();
}

// ---------------------------------------------------------------- members

QVariant Plinket::Retrieve(QString *Result)
{
    CallScope scope{*this, "Retrieve"};
    if (!scope)
        return QVariant();
    QString answer = readLine();
    CheckInstError(QString());
    FlushError();
    setItemsReceived(1);
    if (answer.isEmpty())
        answer = NoMeasurementText();
    if (!Result)
        return answer;
    *Result = answer;
    return QVariant();
}

QString Plinket::doSelfTest() { return QStringLiteral("Self Test not implemented in W4517A GSM Tester."); }

QString Plinket::doRevisionQuery()
{
    const QString command = QStringLiteral("*IDN?");
    const QString answer = queryLine(command);
    CheckInstError(command);
    FlushError();
    if (pendingError() != 0)
        return QString();
    const int comma = answer.lastIndexOf(u',');
    const QString firmware = comma < 0 ? QString() : TrimReply(answer.mid(comma + 1));
    // Only the third number of the control's version is shown.
    return QStringLiteral("OCX Revision = ") + controlVersion() + QStringLiteral(" :: Instument FW = ") +
           firmware;
}

void Plinket::doEnterArray(const QString &, QVariantList &) {}

void Plinket::doWaitForInterrupt(const QString &, qint32, qint32) {}

void Plinket::doCleanupInterrupt()
{
    const QString command = QStringLiteral("*SRE 0;*CLS");
    sendLine(command);
    CheckInstError(command);
    FlushError();
}

} // namespace vesk
