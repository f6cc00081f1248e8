#include "ZR730XK.h"

#include "ExecGeneral/LinkCommon/LinkDebugLog.h"
#include "common/AppError.h"
#include "common/EventWait.h"
#include "common/NumberText.h"
#include "visa/VisaLibrary.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <cmath>
#include <limits>

namespace vesk {

namespace {
// The rest of an oversized answer is read and dropped in chunks of this size,
// up to this much (and within the read's time-out).
constexpr qsizetype DropChunkBytes = 64 * 1024;
constexpr qsizetype MaxDroppedAnswerBytes = qsizetype(256) << 20;
} // namespace

ZR730XK::ZR730XK(QObject *parent) : ZR730XK(defaultVisa(), parent) {}

ZR730XK::ZR730XK(VisaLibrary &visa, QObject *parent) : LinkControl(sharedDebugLog(), parent), m_visa(visa)
{
    setDefaults(14, 0); // the first bus card
}

ZR730XK::~ZR730XK() { releaseSessions(); }

VisaLibrary &ZR730XK::defaultVisa()
{
    static VisaLibrary visa;
    return visa;
}

LinkDebugLog &ZR730XK::sharedDebugLog()
{
    static LinkDebugLog log(QStringLiteral("DebugForm"), QStringLiteral("Serial/Ombus Debug Information"));
    return log;
}

QString ZR730XK::resourceString() const
{
    return QStringLiteral("GPIB%1::%2::INSTR").arg(portNumber()).arg(InstrumentAddress());
}

QString ZR730XK::triedText() const
{
    // The bus address stands for a host and port of the machine settings: a
    // failure that names them shows which setting to look at.
    const QString resource = resourceString();
    const auto endpoint = m_visa.endpointOf(resource);
    if (!endpoint)
        return QStringLiteral(" %1 is no valid resource name.").arg(resource);
    return QStringLiteral(" Tried %1:%2 for %3.").arg(endpoint->host).arg(endpoint->port).arg(resource);
}

quint32 ZR730XK::sessionTimeoutMs(double seconds)
{
    if (!(seconds > 0))
        return 0;
    const double ms = std::nearbyint(seconds * 1000.0); // halves to even
    return ms >= double(std::numeric_limits<quint32>::max()) ? std::numeric_limits<quint32>::max()
                                                             : quint32(ms);
}

QByteArray ZR730XK::boundAnswer(const QByteArray &kept)
{
    const qsizetype lastSeparator = std::max(kept.lastIndexOf(','), kept.lastIndexOf(';'));
    return lastSeparator < 0 ? QByteArray() : kept.left(lastSeparator);
}

QString ZR730XK::instrumentErrorLine(const QString &message) const
{
    // Set off by four blanks from the lines of the commands that caused it.
    return QStringLiteral("    ") + DisplayName() + QStringLiteral(" Inst Error:") + message;
}

// ---------------------------------------------------------------- VISA steps

ViStatus ZR730XK::send(const QString &command)
{
    // Raw bytes: the command is never read as a format, so a "%" in it
    // reaches the instrument unchanged.
    return m_visa.write(m_instrSession, command.toLatin1() + '\n');
}

ViStatus ZR730XK::readField(int fieldLength, QString &answer)
{
    answer.clear();
    QElapsedTimer clock;
    clock.start();
    // The field holds the answer, its terminator and a closing NUL.
    const qsizetype room = fieldLength - 1;
    QByteArray data;
    const ViStatus status = m_visa.read(m_instrSession, room, data);
    if (status == VI_SUCCESS_MAX_CNT) {
        // The answer does not fit: the rest of it is read and dropped, so it
        // cannot become the next answer, and what is kept ends at its last
        // complete field rather than in the middle of a number.
        dropRestOfAnswer(clock);
        data = boundAnswer(data);
    }
    if (visaFailed(status))
        return status; // a part that came before the failure is no answer
    answer = QString::fromLatin1(data);
    return status;
}

void ZR730XK::dropRestOfAnswer(const QElapsedTimer &clock)
{
    // Within the time the read had: an instrument that never ends its answer
    // cannot hold the link, and only one chunk is held at a time.
    quint64 sessionMs = 0;
    m_visa.getAttribute(m_instrSession, VI_ATTR_TMO_VALUE, sessionMs);
    QByteArray chunk;
    qsizetype dropped = 0;
    for (;;) {
        const double leftMs = double(sessionMs) - double(clock.elapsed()) / EventWait::timeScale();
        if (leftMs <= 0 || dropped >= MaxDroppedAnswerBytes)
            break;
        setSessionTimeout(quint32(std::ceil(leftMs)));
        const ViStatus more = m_visa.read(m_instrSession, DropChunkBytes, chunk);
        dropped += chunk.size();
        if (more != VI_SUCCESS_MAX_CNT)
            break;
    }
    setSessionTimeout(quint32(sessionMs));
}

void ZR730XK::reportOversizedAnswer(ViStatus readStatus, const QString &command, int fieldLength)
{
    if (readStatus != VI_SUCCESS_MAX_CNT)
        return;
    ReportVisaError(QStringLiteral("The answer to %1 was longer than %2 characters; only its complete fields "
                                   "were kept.")
                        .arg(command, QString::number(fieldLength - 2)));
}

ViStatus ZR730XK::setSessionTimeout(quint32 ms)
{
    return m_visa.setAttribute(m_instrSession, VI_ATTR_TMO_VALUE, ms);
}

void ZR730XK::StatusText()
{
    // Only a failure is reported: positive statuses are successes that carry a
    // remark (a read that ended at its terminator, ...). A wait that the host
    // stopped is no failure of the link: the host ends what it was doing.
    if (!visaFailed(m_lastStatus) || m_lastStatus == VI_ERROR_ABORT)
        return;
    QString description;
    m_visa.statusDesc(m_rmSession, m_lastStatus, description);
    ReportVisaError(TrimReplyAtLineFeed(description.left(FieldShort - 1)), m_lastStatus == VI_ERROR_TMO);
}

void ZR730XK::ReportVisaError(const QString &text, bool isTimeout)
{
    setErrorMessage(text);
    CheckInstError(text);
    // Decided on the status itself, not on the words of its description.
    if (isTimeout)
        emit Timeout();
    else
        emit Error(text);
}

void ZR730XK::timeoutValueChanged()
{
    // Before the port is open there is no session: OpenPort applies it.
    if (!PortOpened())
        return;
    m_sessionTimeoutMs = sessionTimeoutMs(TimeoutValue());
    m_lastStatus = setSessionTimeout(m_sessionTimeoutMs);
    StatusText();
}

// ---------------------------------------------------------------- primitives

bool ZR730XK::openTransport()
{
    setPortOpened(false);
    // A second opening replaces the first instead of leaking its sessions.
    releaseSessions();
    m_lastStatus = openSession(resourceString());
    if (EnableDebugInfo())
        ClearStatus();
    if (stopRequested()) {
        // The host stopped the opening: given up quietly, nothing left open.
        releaseSessions();
        return false;
    }
    if (visaFailed(m_lastStatus)) {
        // The message says the port was closed: so it is.
        releaseSessions();
        ReportVisaError(QStringLiteral("Port Failed to open properly. Port was closed.") + triedText());
        setPortOpened(false);
        return false;
    }
    m_sessionTimeoutMs = sessionTimeoutMs(TimeoutValue());
    m_lastStatus = setSessionTimeout(m_sessionTimeoutMs);
    StatusText();
    setPortOpened(true);
    return true;
}

ViStatus ZR730XK::openSession(const QString &resource)
{
    m_visa.openDefaultRM(m_rmSession);
    // Every wait of the sessions ends at once when the host asks to stop.
    m_visa.setAbortCheck(m_rmSession, [this] { return stopRequested(); });
    ViStatus status = m_visa.open(m_rmSession, resource, m_instrSession);
    if (!visaFailed(status))
        status = m_visa.clear(m_instrSession);
    if (visaFailed(status)) {
        releaseSessions();
        return status;
    }
    m_lastStatus = send(QStringLiteral("TRIG:ABORT"));
    StatusText();
    m_lastStatus = send(QStringLiteral("*CLS"));
    StatusText();
    return VI_SUCCESS;
}

void ZR730XK::releaseSessions()
{
    if (m_rmSession != VI_NULL)
        m_visa.close(m_rmSession); // closes the instrument session with it
    else if (m_instrSession != VI_NULL)
        m_visa.close(m_instrSession);
    m_rmSession = VI_NULL;
    m_instrSession = VI_NULL;
}

void ZR730XK::closeTransport()
{
    if (m_instrSession != VI_NULL)
        m_visa.close(m_instrSession);
    m_instrSession = VI_NULL;
}

void ZR730XK::sendLine(const QString &command) { m_lastStatus = send(command); }

QString ZR730XK::queryLine(const QString &command)
{
    // The instrument check runs its queries with its own, longer time-out and
    // then puts back the one TimeoutValue asked for, to the millisecond.
    const quint32 wanted = sessionTimeoutMs(TimeoutValue());
    const bool changed = wanted != m_sessionTimeoutMs;
    if (changed)
        setSessionTimeout(wanted);
    QString answer;
    ViStatus status = send(command);
    if (!visaFailed(status))
        status = readField(FieldShort, answer);
    if (changed)
        setSessionTimeout(m_sessionTimeoutMs);
    return visaFailed(status) ? QString() : TrimReplyAtLineFeed(answer);
}

void ZR730XK::clearDevice() { m_lastStatus = m_visa.clear(m_instrSession); }

void ZR730XK::recoverFromTimeout()
{
    m_visa.clear(m_instrSession);
    send(QStringLiteral("TRIG:ABORT"));
}

// ---------------------------------------------------------------- members

void ZR730XK::doDeviceClear()
{
    clearDevice();
    CheckInstError(QStringLiteral("Device Clear"));
    StatusText();
}

void ZR730XK::doClosePort()
{
    if (!PortOpened())
        return;
    setPortOpened(false);
    m_lastStatus = m_visa.close(m_instrSession);
    m_instrSession = VI_NULL;
    StatusText();
}

void ZR730XK::doReset()
{
    const QString command = QStringLiteral("*RST");
    m_lastStatus = send(command);
    CheckInstError(command);
    StatusText();
}

QString ZR730XK::doSelfTest()
{
    const QString command = QStringLiteral("*TST?");
    send(command);
    QString answer;
    m_lastStatus = readField(FieldShort, answer);
    CheckInstError(command);
    StatusText();
    reportOversizedAnswer(m_lastStatus, command, FieldShort);
    return TrimReplyAtLineFeed(answer);
}

QString ZR730XK::doRevisionQuery()
{
    const QString command = QStringLiteral("*IDN?");
    QString answer;
    ViStatus status = send(command);
    if (!visaFailed(status))
        status = readField(FieldShort, answer);
    m_lastStatus = status;
    doCleanupTimeout(TimeoutStatus);
    CheckInstError(command);
    StatusText();
    reportOversizedAnswer(status, command, FieldShort);
    return QStringLiteral("OCX Revision = ") + controlVersion() + QStringLiteral(" :: Instument FW = ") +
           TrimReplyAtLineFeed(answer);
}

void ZR730XK::doOutput(const QString &command, const std::optional<QVariant> &value,
                       const std::optional<QVariant> &units)
{
    // On the bus a text value follows the command after a blank.
    const OutputLine built = buildOutputLine(command, value, units, true);
    if (!built.line) {
        ReportVisaError(built.unexpected ? QStringLiteral("***ERROR:\"") + built.error +
                                               QStringLiteral("\" was generated from \"Output\" method")
                                         : built.error);
        return;
    }
    if (refuseUnsafe(*built.line))
        return;
    const QString checkText = buildOutputLine(command, value, units, false).line.value_or(*built.line);
    m_lastStatus = send(*built.line);
    CheckInstError(checkText);
    StatusText();
}

void ZR730XK::doOutputAndWait(const QString &command, double waitTimeSec)
{
    if (refuseUnsafe(command))
        return;
    m_lastStatus = send(command);
    doDelay(waitTimeSec);
    CheckInstError(command);
    StatusText();
}

QVariant ZR730XK::doEnter(const QString &command, const QList<QString *> &results)
{
    if (!command.contains(u'?')) {
        ReportVisaError(QStringLiteral("Command does not end with a '?'. This is Enter."));
        return QVariant();
    }
    if (refuseUnsafe(command))
        return QVariant();
    send(command);
    QString field;
    m_lastStatus = readField(FieldEnter, field);
    doCleanupTimeout(TimeoutStatus);
    CheckInstError(command);
    StatusText();
    reportOversizedAnswer(m_lastStatus, command, FieldEnter);
    return deliverAnswer(TrimReplyAtLineFeed(field), results);
}

void ZR730XK::doOutputArray(const QString &command, const QVariantList &arrayInfo)
{
    if (arrayInfo.isEmpty())
        throw AppError(9, QStringLiteral("Subscript out of range"), DisplayName());
    QString refusal;
    const std::optional<QStringList> texts = arrayTexts(arrayInfo, refusal);
    if (!texts) {
        ReportVisaError(refusal);
        return;
    }
    const QString line = command + QStringLiteral(" ") + texts->join(u',');
    if (refuseUnsafe(line))
        return;
    const QVariant &first = arrayInfo.first();
    const QString firstText =
        first.typeId() == QMetaType::QString ? first.toString() : num::Str(first.toDouble());
    m_lastStatus = send(line);
    CheckInstError(command + QStringLiteral(" ") + firstText + QStringLiteral(", . . ."));
    StatusText();
}

void ZR730XK::doEnterArray(const QString &command, QVariantList &arrayInfo)
{
    if (arrayInfo.size() > MaxArrayPoints) {
        setItemsReceived(0);
        ReportVisaError(QStringLiteral("Max number of points for EnterArray is 500"));
        return;
    }
    if (refuseUnsafe(command))
        return;
    send(command);
    QString field;
    m_lastStatus = readField(FieldArray, field);
    field.replace(u';', u',');
    doCleanupTimeout(TimeoutStatus);
    CheckInstError(command);
    StatusText();
    reportOversizedAnswer(m_lastStatus, command, FieldArray);

    // No answer (a time-out, say) is no point at all, not a measured 0.
    if (TrimReplyAtLineFeed(field).isEmpty()) {
        setItemsReceived(0);
        return;
    }
    QStringList fields = field.split(u',');
    fields.last() = TrimReplyAtLineFeed(fields.last());
    storeArrayPoints(fields, arrayInfo);
}

void ZR730XK::doCleanupTimeout(qint32)
{
    // Tests the link's own last status, whatever the caller hands in.
    if (m_lastStatus != VI_ERROR_TMO)
        return;
    recoverFromTimeout();
    CheckInstError(QStringLiteral("Sent Device Clear and TRIG:ABORT after timeout occurred."));
}

void ZR730XK::doCleanupInterrupt()
{
    ViUInt16 statusByte = 0;
    m_lastStatus = m_visa.readSTB(m_instrSession, statusByte);
    StatusText();
    for (const QString &command : {QStringLiteral("STAT:CALLP:ENAB 0;:STAT:HARD1:ENAB 0"),
                                   QStringLiteral("STAT:OPER:ENAB 0;*SRE 0;*CLS")}) {
        m_lastStatus = send(command);
        StatusText();
    }
    m_visa.disableEvent(m_instrSession, VI_EVENT_SERVICE_REQ, VI_QUEUE);
    CheckInstError(QStringLiteral("Cleaning up after an SRQ interrupt."));
}

ViStatus ZR730XK::readStatusRegister(const QString &statusReg, std::optional<qint32> &value)
{
    value.reset();
    send(statusReg);
    QString answer;
    const ViStatus status = readField(FieldStatus, answer);
    if (visaFailed(status))
        return status;
    reportOversizedAnswer(status, statusReg, FieldStatus);
    const QString text = TrimReplyAtLineFeed(answer).trimmed();
    if (!isNumericText(text))
        return status;
    const double number = std::nearbyint(num::Val(text));
    if (number >= double(std::numeric_limits<qint32>::min()) &&
        number <= double(std::numeric_limits<qint32>::max()))
        value = qint32(number);
    return status;
}

void ZR730XK::doWaitForInterrupt(const QString &statusReg, qint32 decBits, qint32 timeoutSeconds)
{
    if (refuseUnsafe(statusReg))
        return;
    m_visa.enableEvent(m_instrSession, VI_EVENT_SERVICE_REQ, VI_QUEUE);

    std::optional<qint32> value;
    ViStatus status = readStatusRegister(statusReg, value);
    if (!visaFailed(status) && !value) {
        // A status register that does not read as a whole number ends the wait
        // without an event, as on the other links.
        doCleanupInterrupt();
        return;
    }
    ViStatus outcome = VI_SUCCESS;
    qint32 shown = value.value_or(StatusRegVal());
    if (visaFailed(status)) {
        doCleanupInterrupt();
        outcome = status;
    } else {
        // Time is measured on a monotonic clock, in the wait's nominal
        // milliseconds (the time scale of tests applies to the waits below).
        QElapsedTimer clock;
        clock.start();
        const double totalMs = std::max(0, timeoutSeconds) * 1000.0;
        const auto remainingMs = [&]() -> quint32 {
            const double left = totalMs - double(clock.elapsed()) / EventWait::timeScale();
            return left > 0 ? quint32(std::ceil(std::min(left, 4.0e9))) : 0;
        };
        bool bitSet = false;
        int polls = 0;
        for (;;) {
            if (*value & decBits) {
                shown = *value;
                bitSet = true;
                break;
            }
            ViEventType type = 0;
            ViEvent context = VI_NULL;
            status = m_visa.waitOnEvent(m_instrSession, VI_EVENT_SERVICE_REQ, remainingMs(), &type, &context);
            if (visaFailed(status)) {
                ViUInt16 statusByte = 0;
                if (status == VI_ERROR_TMO && !visaFailed(m_visa.readSTB(m_instrSession, statusByte)) &&
                    (statusByte & VI_STB_RQS)) {
                    bitSet = true;
                    break;
                }
                doCleanupInterrupt();
                outcome = status;
                break;
            }
            status = m_visa.close(context);
            if (visaFailed(status)) {
                doCleanupInterrupt();
                outcome = status;
                break;
            }
            status = readStatusRegister(statusReg, value);
            if (visaFailed(status)) {
                doCleanupInterrupt();
                outcome = status;
                break;
            }
            if (!value) {
                doCleanupInterrupt();
                return;
            }
            shown = *value;
            // A bit that the last read shows counts even when the time is up.
            if (*value & decBits)
                continue;
            if (remainingMs() == 0) {
                doCleanupInterrupt();
                outcome = VI_SUCCESS;
                break;
            }
            if (++polls >= 3)
                doDelay(1.0);
        }
        if (bitSet) {
            outcome = m_visa.disableEvent(m_instrSession, VI_EVENT_SERVICE_REQ, VI_QUEUE);
            doCleanupInterrupt();
        }
    }
    m_lastStatus = outcome;
    setStatusRegVal(shown);
    CheckInstError(QStringLiteral("Waiting for an Interrupt."));
    StatusText();
}

} // namespace vesk
