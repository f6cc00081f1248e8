#include "SimDirectLink.h"

#include "ExecGeneral/LinkCommon/LinkDebugLog.h"
#include "common/EventWait.h"
#include "tools/testset-sim/SimTestSet.h"

#include <cmath>

namespace vesk {

SimDirectLink::SimDirectLink(sim::SimTestSet &testSet, QObject *parent)
    : LinkControl(sharedDebugLog(), parent), m_testSet(testSet)
{
}

LinkDebugLog &SimDirectLink::sharedDebugLog()
{
    static LinkDebugLog log(QStringLiteral("frmSimDirect"), QStringLiteral("Serial/Ombus Debug Information"));
    return log;
}

bool SimDirectLink::openTransport()
{
    setOpenInProgress(true);
    m_open = true;
    if (EnableDebugInfo())
        ClearStatus();
    // As every link's opening: whatever the instrument was doing stops, and
    // its status is cleared (the event status register with it).
    sendLine(QStringLiteral("TRIG:ABORT"));
    sendLine(QStringLiteral("*CLS"));
    queryLine(QStringLiteral("*IDN?"));
    if (pendingError() != 0 || m_testSet.faults().silent) {
        m_open = false;
        SetError(QStringLiteral("Port to Serial Instrument failed to open properly. Port was closed."));
        return false;
    }
    setPortOpened(true);
    return true;
}

void SimDirectLink::closeTransport() { m_open = false; }

void SimDirectLink::sendLine(const QString &command)
{
    m_traffic << QStringLiteral("send:") + command;
    if (!m_open) {
        setPendingError(-1, QStringLiteral("Sending of serial information failed."));
        return;
    }
    m_testSet.processLine(command);
    clearPendingError();
}

QString SimDirectLink::queryLine(const QString &command)
{
    clearPendingError();
    m_traffic << QStringLiteral("query:") + command;
    if (!m_open) {
        setPendingError(-1, QStringLiteral("Query of serial information failed."));
        return QString();
    }
    const sim::SimTestSet::Reply reply = m_testSet.processLine(command);
    const qint64 waitMs = std::max<qint64>(1, std::llround(TimeoutValue() * 1000));
    const auto &faults = m_testSet.faults();
    if (!reply.hasAnswer || faults.silent || faults.lateMs > waitMs) {
        // A stop of the host ends the wait at once, and quietly.
        if (!EventWait::delay(waitMs, [this] { return stopRequested(); }) && !openInProgress())
            RaiseTimeout();
        return QString();
    }
    if (faults.lateMs > 0)
        EventWait::delay(faults.lateMs);
    return TrimReply(QString::fromLatin1(m_testSet.frameAnswer(reply.answer, QByteArray("\r"))));
}

void SimDirectLink::clearDevice()
{
    m_traffic << QStringLiteral("clear");
    if (!m_open) {
        setPendingError(-1, QStringLiteral("Device Clear failed."));
        return;
    }
    m_testSet.deviceClear();
    clearPendingError();
}

void SimDirectLink::recoverFromTimeout()
{
    m_traffic << QStringLiteral("break");
    clearDevice();
    sendLine(QStringLiteral("TRIG:ABORT"));
}

} // namespace vesk
