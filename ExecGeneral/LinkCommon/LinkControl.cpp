/*
 * Runs the shared side of an instrument link. Each public member takes a CallScope that marks the
 * link busy, then runs its virtual do...() routine, which builds a line, refuses it if unsafe,
 * sends or queries it through the transport primitives, runs the instrument error check and
 * flushes the pending error. Primitive failures are parked as a pending code and text.
 * CheckInstError puts that state back after its own SYST:ERR? queries, so the FlushError after it
 * still reports through SetError, which sets ErrorMessage and emits Error unless the text is a
 * time-out. Properties are plain members that emit propertyChanged when set from outside, and the
 * static rules at the end build Output lines, split answers, convert arrays and vet lines.
 */
#include "LinkControl.h"

#include "LinkDebugLog.h"
#include "common/AppError.h"
#include "common/EventWait.h"
#include "common/NumberText.h"

#include <QLocale>
#include <QMetaType>
#include <cmath>
#include <limits>

namespace vesk {

namespace {
// Shows the link's debug window when the host allows modeless windows.
void showDebugWindow(const LinkControl &link)
{
    // Letting pending events run makes the shown window appear before the caller goes on with its
    // exchange.
    if (link.ModelessAllowed()) {
        link.debugLog().show();
        EventWait::processPendingEvents();
    }
}
} // namespace

// The debug log is held by reference, so it must outlive the link; every debug line and the debug
// window go through it.
LinkControl::LinkControl(LinkDebugLog &debugLog, QObject *parent) : QObject(parent), m_debugLog(debugLog) {}

LinkControl::~LinkControl() = default;

bool LinkControl::enter(const char *member)
{
    // The first caller takes the busy flag and gets true; CallScope calls leave() only for a call
    // that got true, so a refused nested call never frees the flag of the call it interrupted.
    if (!m_busy) {
        m_busy = true;
        return true;
    }
    // A handler that answers the refusal with another call must not recurse.
    if (m_refusing)
        return false;
    // m_refusing stays set while the Error handlers run, so a call they make in turn is refused
    // quietly instead of emitting another Error.
    m_refusing = true;
    const QString text = QString::fromLatin1(member) +
                         QStringLiteral(" was refused: the link is still busy with another call.");
    setErrorMessage(text);
    emit Error(text);
    m_refusing = false;
    return false;
}

// The flag is cleared unconditionally; only CallScope calls this, and only for a scope that
// entered.
void LinkControl::leave() { m_busy = false; }

// ---------------------------------------------------------------- members

void LinkControl::DeviceClear()
{
    // The scope lives for the whole if statement, so the link stays busy until doDeviceClear
    // returns, and it is freed even if that throws.
    if (CallScope scope{*this, "DeviceClear"})
        doDeviceClear();
}

bool LinkControl::OpenPort()
{
    CallScope scope{*this, "OpenPort"};
    if (!scope)
        return false;
    bool opened = false;
    try {
        // openTransport is the one primitive allowed to throw LinkFailure; any other exception
        // passes out, still freeing the busy flag through the scope.
        opened = doOpenPort();
    } catch (const LinkFailure &failure) {
        // A port the failed opening left open is closed again.
        closeTransport();
        // Cleared so that a later ClosePort returns at once and PortOpened reports false.
        m_portOpened = false;
        const QString text = QStringLiteral("Port Failed to open due to error: ") + failure.description;
        setErrorMessage(text);
        emit Error(text);
        opened = false;
    }
    // A failed opening must not leave later time-outs silent.
    m_openInProgress = false;
    return opened;
}

void LinkControl::ClosePort()
{
    if (CallScope scope{*this, "ClosePort"})
        doClosePort();
}

void LinkControl::Reset()
{
    if (CallScope scope{*this, "Reset"})
        doReset();
}

QString LinkControl::SelfTest()
{
    CallScope scope{*this, "SelfTest"};
    // A refused call returns a null QString without running the query.
    return scope ? doSelfTest() : QString();
}

QString LinkControl::RevisionQuery()
{
    CallScope scope{*this, "RevisionQuery"};
    return scope ? doRevisionQuery() : QString();
}

void LinkControl::Output(const QString &Command, const std::optional<QVariant> &Value,
                         const std::optional<QVariant> &Units)
{
    CallScope scope{*this, "Output"};
    if (!scope)
        return;
    try {
        doOutput(Command, Value, Units);
    } catch (const LinkFailure &failure) {
        reportUnexpected(failure.description, QStringLiteral("Output"));
    }
}

void LinkControl::OutputAndWait(const QString &Command, double WaitTimeSec)
{
    if (CallScope scope{*this, "OutputAndWait"})
        doOutputAndWait(Command, WaitTimeSec);
}

QVariant LinkControl::Enter(const QString &Command, const QList<QString *> &Results)
{
    CallScope scope{*this, "Enter"};
    if (!scope)
        return QVariant();
    try {
        return doEnter(Command, Results);
    } catch (const LinkFailure &failure) {
        reportUnexpected(failure.description, QStringLiteral("Enter"));
        return QVariant();
    }
}

void LinkControl::OutputArray(const QString &Command, const QVariantList &ArrayInfo)
{
    if (CallScope scope{*this, "OutputArray"})
        doOutputArray(Command, ArrayInfo);
}

void LinkControl::EnterArray(const QString &Command, QVariantList &ArrayInfo)
{
    CallScope scope{*this, "EnterArray"};
    if (!scope)
        return;
    try {
        // Unlike Output and Enter, a failure here gets no debug line and no instrument check: it
        // goes only to ErrorMessage and Error.
        doEnterArray(Command, ArrayInfo);
    } catch (const LinkFailure &failure) {
        const QString text = QStringLiteral("EnterArray Failed due to error: ") + failure.description;
        setErrorMessage(text);
        emit Error(text);
    }
}

void LinkControl::CleanupTimeout(qint32 ErrorStatusToTest)
{
    if (CallScope scope{*this, "CleanupTimeout"})
        doCleanupTimeout(ErrorStatusToTest);
}

void LinkControl::Delay(double DelayTime)
{
    if (CallScope scope{*this, "Delay"})
        doDelay(DelayTime);
}

void LinkControl::WaitForInterrupt(const QString &StatusReg, qint32 DecBits, qint32 Timeout)
{
    if (CallScope scope{*this, "WaitForInterrupt"})
        doWaitForInterrupt(StatusReg, DecBits, Timeout);
}

void LinkControl::CleanupInterrupt()
{
    if (CallScope scope{*this, "CleanupInterrupt"})
        doCleanupInterrupt();
}

// ---------------------------------------------------------------- properties

void LinkControl::setEnableDebugInfo(bool on)
{
    m_enableDebugInfo = on;
    // The signal goes out first, so the host can save the value even when the port is closed and
    // nothing else happens.
    emit propertyChanged(QStringLiteral("EnableDebugInfo"));
    // The window is shown or hidden even in the middle of another call; the
    // "*CLS" that comes with showing it must not cut into that call's exchange.
    if (!on) {
        HideDebugForm();
        return;
    }
    if (!m_portOpened)
        return;
    // While another member runs, only the window is shown; the *CLS is left out entirely, not
    // deferred.
    if (m_busy) {
        showDebugWindow(*this);
        return;
    }
    // The link is idle here, so this scope always enters and keeps other members out while
    // ClearStatus sends *CLS and reads the error queue.
    CallScope scope{*this, "EnableDebugInfo"};
    ClearStatus();
}

void LinkControl::setTimeoutValue(double seconds)
{
    m_timeoutValue = seconds;
    // The count lets CheckInstError tell whether the host set a time-out while its own query was
    // waiting.
    ++m_timeoutValueSets;
    emit propertyChanged(QStringLiteral("TimeoutValue"));
    // Called after the signal, so a transport's hook sees the value the host already has.
    timeoutValueChanged();
}

void LinkControl::setInstrumentAddress(qint16 address)
{
    m_instrumentAddress = address;
    emit propertyChanged(QStringLiteral("InstrumentAddress"));
}

void LinkControl::setPortNumber(qint16 port)
{
    m_portNumber = port;
    emit propertyChanged(portPropertyName());
}

void LinkControl::setDefaults(qint16 instrumentAddress, qint16 portNumber)
{
    // Sets both the current values and the fallbacks that ReadProperties uses for absent keys, so
    // a bag without those keys returns to these.
    m_defaultAddress = m_instrumentAddress = instrumentAddress;
    m_defaultPort = m_portNumber = portNumber;
}

void LinkControl::ReadProperties(const QVariantMap &bag)
{
    // Stored values are taken as they are: reading the bag runs no member.
    m_enableDebugInfo = bag.value(QStringLiteral("EnableDebugInfo"), false).toBool();
    // Without a key, the time-out reads back as 3 seconds, the member's initial value.
    m_timeoutValue = bag.value(QStringLiteral("TimeoutValue"), 3.0).toDouble();
    m_instrumentAddress = qint16(bag.value(QStringLiteral("InstrumentAddress"), m_defaultAddress).toInt());
    m_portNumber = qint16(bag.value(portPropertyName(), m_defaultPort).toInt());
    m_itemsReceived = qint16(bag.value(QStringLiteral("ItemsReceived"), 0).toInt());
    m_errorMessage = bag.value(QStringLiteral("ErrorMessage"), QStringLiteral("0")).toString();
    m_statusRegVal = bag.value(QStringLiteral("StatusRegVal"), 0).toInt();
}

QVariantMap LinkControl::WriteProperties() const
{
    // The keys match those that ReadProperties reads, so a bag written here reads back into the
    // same values; the port key follows portPropertyName.
    return {
        {QStringLiteral("EnableDebugInfo"), m_enableDebugInfo},
        {QStringLiteral("TimeoutValue"), m_timeoutValue},
        {QStringLiteral("InstrumentAddress"), m_instrumentAddress},
        {portPropertyName(), m_portNumber},
        {QStringLiteral("ItemsReceived"), m_itemsReceived},
        {QStringLiteral("ErrorMessage"), m_errorMessage},
        {QStringLiteral("StatusRegVal"), m_statusRegVal},
    };
}

QString LinkControl::DisplayName() const
{
    // className is qualified, so only the part after the last colon stays: a className of
    // "vesk::LinkControl" gives "LinkControl".
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()).section(u':', -1)
                                  : objectName();
}

void LinkControl::setItemsReceived(qint16 items)
{
    m_itemsReceived = items;
    emit propertyChanged(QStringLiteral("ItemsReceived"));
}

void LinkControl::setErrorMessage(const QString &text)
{
    m_errorMessage = text;
    emit propertyChanged(QStringLiteral("ErrorMessage"));
}

void LinkControl::setStatusRegVal(qint32 value)
{
    m_statusRegVal = value;
    emit propertyChanged(QStringLiteral("StatusRegVal"));
}

void LinkControl::setPendingError(qint32 code, const QString &text)
{
    m_pendingError = code;
    m_pendingErrorText = text;
}

// Only the code is reset; every reader tests the code before the text, so the text left behind is
// ignored until setPendingError replaces it.
void LinkControl::clearPendingError() { m_pendingError = 0; }

// ---------------------------------------------------------------- shared behaviour

void LinkControl::doDeviceClear()
{
    // Each shared member keeps this order: the operation, then CheckInstError, which keeps the
    // pending error it found, then FlushError, which reports that error.
    clearDevice();
    CheckInstError(QStringLiteral("Device Clear"));
    FlushError();
}

bool LinkControl::doOpenPort() { return openTransport(); }

void LinkControl::doClosePort()
{
    if (!m_portOpened)
        return;
    // The flag is cleared before closeTransport, so a second ClosePort returns at once.
    m_portOpened = false;
    closeTransport();
    FlushError();
}

void LinkControl::doReset()
{
    const QString command = QStringLiteral("*RST");
    sendLine(command);
    CheckInstError(command);
    FlushError();
}

QString LinkControl::doSelfTest()
{
    const QString command = QStringLiteral("*TST?");
    // The answer is returned as queryLine gave it, without TrimReply.
    const QString answer = queryLine(command);
    CheckInstError(command);
    FlushError();
    return answer;
}

QString LinkControl::doRevisionQuery()
{
    const QString command = QStringLiteral("*IDN?");
    const QString answer = queryLine(command);
    CheckInstError(command);
    FlushError();
    // Any pending error after the flush, a time-out included, makes the result empty.
    if (m_pendingError != 0)
        return QString();
    // The firmware is the last comma-separated field: "A,B,C,1.2" gives "1.2", and an answer
    // without a comma is kept whole because lastIndexOf returns -1.
    const QString firmware = answer.mid(answer.lastIndexOf(u',') + 1);
    return QStringLiteral("OCX Revision = ") + controlVersion() + QStringLiteral(" :: Instument FW = ") +
           firmware;
}

void LinkControl::doOutput(const QString &command, const std::optional<QVariant> &value,
                           const std::optional<QVariant> &units)
{
    // The base uses buildOutputLine's default textGap of false, so a text value is appended with
    // no blank.
    const OutputLine built = buildOutputLine(command, value, units);
    if (!built.line) {
        // A missing Value beside Units, or a part that cannot be converted, is an unexpected
        // failure with a debug line; an unknown value type is a plain refused argument.
        if (built.unexpected)
            reportUnexpected(built.error, QStringLiteral("Output"));
        else
            SetError(built.error);
        return;
    }
    // The check runs on the finished line, so an unsafe value is caught as well as an unsafe
    // command.
    if (refuseUnsafe(*built.line))
        return;
    sendLine(*built.line);
    CheckInstError(*built.line);
    FlushError();
}

void LinkControl::doOutputAndWait(const QString &command, double waitTimeSec)
{
    if (refuseUnsafe(command))
        return;
    sendLine(command);
    // The pause runs between the send and the error check, so SYST:ERR? goes out only after the
    // wait; a stop request ends the wait early.
    doDelay(waitTimeSec);
    CheckInstError(command);
    FlushError();
}

QVariant LinkControl::doEnter(const QString &command, const QList<QString *> &results)
{
    // Any '?' in the command passes, wherever it stands.
    if (!command.contains(u'?')) {
        SetError(QStringLiteral("Command does not end with a '?'. This is Enter."));
        return QVariant();
    }
    if (refuseUnsafe(command))
        return QVariant();
    QString answer = queryLine(command);
    CheckInstError(command);
    FlushError();
    // The slots are filled after the flush even when an error was reported.
    return deliverAnswer(answer, results);
}

QVariant LinkControl::deliverAnswer(const QString &answer, const QList<QString *> &results)
{
    int slotCount = 0;
    // Counting stops at the first null pointer or at 12: with {&a, &b, nullptr, &c} two slots are
    // used and c is left untouched.
    while (slotCount < results.size() && slotCount < MaxResultSlots && results[slotCount])
        ++slotCount;
    const Split split = splitAnswer(answer, slotCount);
    setItemsReceived(split.itemsReceived);
    // With no slots, the whole answer, or the no-measurement text when the answer is empty, is the
    // result.
    if (slotCount == 0)
        return split.fields.value(0);
    // splitAnswer never returns more fields than slotCount, so each index here has a non-null
    // pointer.
    for (int i = 0; i < split.fields.size(); ++i)
        *results[i] = split.fields[i];
    return QVariant();
}

void LinkControl::doOutputArray(const QString &command, const QVariantList &arrayInfo)
{
    // Thrown rather than reported; the CallScope in OutputArray still frees the link as the
    // exception leaves.
    if (arrayInfo.isEmpty())
        throw AppError(9, QStringLiteral("Subscript out of range"), DisplayName());
    // The check names the first element as it was given, blanks and all.
    const QString firstElement =
        arrayInfo.first().typeId() == QMetaType::QString ? arrayInfo.first().toString() : QString();
    QString refusal;
    const std::optional<QStringList> texts = arrayTexts(arrayInfo, refusal);
    if (!texts) {
        SetError(refusal);
        return;
    }
    // With command "DATA" and {" 1.5", "2"}, the line is "DATA 1.5,2", while the check text is
    // "DATA  1.5. . ." because the first element is not trimmed there.
    const QString line = command + QStringLiteral(" ") + texts->join(u',');
    if (refuseUnsafe(line))
        return;
    sendLine(line);
    CheckInstError(command + QStringLiteral(" ") + (firstElement.isNull() ? texts->first() : firstElement) +
                   QStringLiteral(". . ."));
    FlushError();
}

void LinkControl::doEnterArray(const QString &command, QVariantList &arrayInfo)
{
    // More than 500 elements is refused before anything is sent, and ItemsReceived is zeroed so an
    // earlier count does not remain.
    if (arrayInfo.size() > MaxArrayPoints) {
        setItemsReceived(0);
        SetError(QStringLiteral("Max number of points for EnterArray is 500"));
        return;
    }
    if (refuseUnsafe(command))
        return;
    QString answer = queryLine(command);
    CheckInstError(command);
    FlushError();
    // An answer that did not come leaves arrayInfo unchanged and counts zero points.
    if (answer.isEmpty()) {
        setItemsReceived(0);
        return;
    }
    // Both ';' and ',' separate points: "1;2,3" gives three fields.
    answer.replace(u';', u',');
    QStringList fields = answer.split(u',');
    // Only the last field carries the line end, so only it is cut.
    fields.last() = TrimReply(fields.last());
    storeArrayPoints(fields, arrayInfo);
}

void LinkControl::storeArrayPoints(const QStringList &fields, QVariantList &arrayInfo)
{
    // Five fields into a 3-element list store 3 points, set ItemsReceived to 3 and then report
    // Error.
    const qsizetype stored = std::min(fields.size(), arrayInfo.size());
    for (qsizetype i = 0; i < stored; ++i)
        arrayInfo[i] = num::CStr(num::Val(fields[i])).trimmed();
    // The points stored so far are kept and counted as they are.
    setItemsReceived(qint16(stored));
    if (fields.size() > arrayInfo.size()) {
        // Reported directly, not through SetError, so no instrument check runs.
        const QString text = QStringLiteral("EnterArray Failed due to error: Subscript out of range");
        setErrorMessage(text);
        emit Error(text);
    }
}

void LinkControl::doCleanupTimeout(qint32 errorStatusToTest)
{
    // Any other status is ignored: CleanupTimeout(0) does nothing.
    if (errorStatusToTest != TimeoutStatus)
        return;
    recoverFromTimeout();
    // routeDebug writes this line even with EnableDebugInfo off.
    routeDebug(QStringLiteral(" : ") + timeoutText());
}

void LinkControl::doDelay(double delayTime)
{
    // The negated test also drops NaN, which fails every comparison, along with zero and negative
    // times.
    if (!(delayTime > 0))
        return;
    // Capped at one day: 1.5 s waits 1500 ms, and anything above 86400 s waits 86,400,000 ms.
    const double ms = std::min(delayTime, 24.0 * 3600.0) * 1000.0;
    // The wait ends early once the host's stop check says true.
    EventWait::delay(qint64(std::llround(ms)), [this] { return stopRequested(); });
}

void LinkControl::doWaitForInterrupt(const QString &statusReg, qint32 decBits, qint32 timeoutSeconds)
{
    // As in Enter, a '?' anywhere passes.
    if (!statusReg.contains(u'?')) {
        SetError(QStringLiteral("StatusReg does not end with a '?'. This is WaitForInterrupt."));
        return;
    }
    if (refuseUnsafe(statusReg))
        return;
    const QString answer = queryLine(statusReg);
    // No answer, or a non-numeric one, ends the wait by running the interrupt cleanup without an
    // error.
    if (answer.trimmed().isEmpty() || !isNumericText(answer)) {
        doCleanupInterrupt();
        return;
    }
    // The status register is read as a 32-bit value: a 16-bit one would fail
    // on any reading above 32767.
    const double value = num::Val(answer);
    // Readings beyond qint32's range are clamped first, since converting such a double to an
    // integer is undefined in C++.
    setStatusRegVal(qint32(std::clamp(value, double(std::numeric_limits<qint32>::min()),
                                      double(std::numeric_limits<qint32>::max()))));
    waitForStatusBits(statusReg, decBits, timeoutSeconds);
}

// With this default, WaitForInterrupt ends after the single status read, with StatusRegVal set and
// no CleanupInterrupt.
void LinkControl::waitForStatusBits(const QString &, qint32, qint32) {}

void LinkControl::doCleanupInterrupt()
{
    // The two lines go out in order, each with its own check and flush, so an error from the first
    // is reported before the second is sent.
    for (const QString &command : {QStringLiteral("STAT:CALLP:ENAB 0;:STAT:HARD1:ENAB 0"),
                                   QStringLiteral("STAT:OPER:ENAB 0;*SRE 0;*CLS")}) {
        sendLine(command);
        CheckInstError(command);
        FlushError();
    }
}

// ---------------------------------------------------------------- error routing

void LinkControl::SetError(const QString &text, bool isTimeout)
{
    // ErrorMessage is set first; the instrument check may overwrite it with the instrument's own
    // message, which then stands.
    setErrorMessage(text);
    CheckInstError(text);
    // Decided on the error itself, not on what the instrument check may have
    // left in ErrorMessage meanwhile.
    if (!isTimeout && !text.toUpper().contains(QStringLiteral("TIMEOUT")))
        emit Error(text);
}

void LinkControl::FlushError()
{
    // Only the code is tested, and the pending error is left in place after the report.
    if (m_pendingError == 0)
        return;
    // The parked text is cut at its first NUL or CR; a TimeoutStatus code reaches ErrorMessage but
    // raises no Error.
    SetError(TrimReply(m_pendingErrorText), m_pendingError == TimeoutStatus);
}

void LinkControl::CheckInstError(const QString &text)
{
    // With debug info off, the check sends nothing to the instrument.
    if (!m_enableDebugInfo)
        return;
    ShowDebug(QStringLiteral(" : ") + text);
    // The check's own queries must not wipe out a failure of the member's own
    // operation, which the flush after the check still has to report.
    const qint32 savedError = m_pendingError;
    const QString savedText = m_pendingErrorText;
    const ErrorCheckRules rules = errorCheckRules();
    bool endedOnNoError = false;
    // The cap ends the loop after 100 errors even if the instrument never answers with code 0.
    for (int i = 0; i < MaxInstrumentErrorsPerCheck; ++i) {
        const double timeout = m_timeoutValue;
        const quint64 sets = m_timeoutValueSets;
        // The field is set directly rather than through setTimeoutValue, so no propertyChanged or
        // timeoutValueChanged fires and the counter is untouched.
        m_timeoutValue = ErrorCheckTimeoutSeconds;
        const QString answer = queryLine(QStringLiteral("SYST:ERR?"));
        // A time-out that the host set while the query waited stays.
        if (m_timeoutValueSets == sets)
            m_timeoutValue = timeout;
        // An empty answer, as after a time-out or a failed query, ends the check.
        if (answer.isEmpty())
            break;
        const int comma = answer.indexOf(u',');
        if (comma < 0 && rules.answerWithoutCommaEndsCheck)
            break;
        const double code = num::Val(answer);
        // The message is everything after the first comma, quotes included; with the default
        // rules, an answer without a comma is the whole message.
        const QString message = comma >= 0 ? answer.mid(comma + 1) : answer;
        if (code == 0) {
            endedOnNoError = true;
            break;
        }
        setErrorMessage(message);
        routeDebugLine(instrumentErrorLine(message));
        emit Error(text + QStringLiteral(" Caused ") + message);
    }
    // The log is cut only after a check that read code 0, unless the transport's rules cut it
    // after every check.
    if (endedOnNoError || rules.trimAfterEveryCheck) {
        m_debugLog.trim();
        if (m_modelessAllowed)
            EventWait::processPendingEvents();
    }
    // A parked failure is put back only when one was there before the check.
    if (savedError != 0)
        setPendingError(savedError, savedText);
}

void LinkControl::RaiseTimeout()
{
    // Runs the transport's recovery and writes the debug line ": " plus timeoutText.
    doCleanupTimeout(TimeoutStatus);
    // Recorded after the recovery, whose own sends clear the pending error:
    // the time-out must still reach ErrorMessage at the next flush.
    setPendingError(TimeoutStatus, timeoutText());
    // Timeout is emitted last, so its handlers see a link that has already recovered, with the
    // time-out parked.
    emit Timeout();
}

void LinkControl::ShowDebug(const QString &text)
{
    // Unlike routeDebug, this drops the line while debug info is off.
    if (m_enableDebugInfo)
        routeDebug(text);
}

// Every line starts with DisplayName: " : *RST" from a link named "Bus1" becomes "Bus1 : *RST".
void LinkControl::routeDebug(const QString &text) { routeDebugLine(DisplayName() + text); }

void LinkControl::routeDebugLine(const QString &line)
{
    // The window takes lines only when the host allows modeless windows; otherwise DebugInfo
    // handlers get each line during the call.
    if (m_modelessAllowed) {
        m_debugLog.append(line);
        EventWait::processPendingEvents();
    } else {
        emit DebugInfo(line);
    }
}

void LinkControl::ClearStatus()
{
    // The window is shown before *CLS goes out, so the check's lines land in a visible window.
    showDebugWindow(*this);
    sendLine(QStringLiteral("*CLS"));
    CheckInstError(QStringLiteral("*CLS"));
}

void LinkControl::HideDebugForm()
{
    // Without modeless windows there is no window to hide.
    if (m_modelessAllowed) {
        // The events are let through so that a shown window goes at once; a
        // window that is not shown has nothing to repaint, and turning debugging
        // off at start-up must not repaint the main window half-built.
        const bool wasShown = m_debugLog.isShown();
        m_debugLog.hide();
        if (wasShown)
            EventWait::processPendingEvents();
    }
}

void LinkControl::reportUnexpected(const QString &description, const QString &member)
{
    // "Type mismatch" from Output gives: Type mismatch was generated from "Output" method.
    const QString text =
        description + QStringLiteral(" was generated from \"") + member + QStringLiteral("\" method");
    ShowDebug(QStringLiteral(": ***ERROR:") + text);
    // A command that was not sent or an answer that was not read is always
    // reported: with the debug output off a debug line alone would hide it.
    SetError(text);
}

bool LinkControl::refuseUnsafe(const QString &line)
{
    if (!isUnsafeLine(line))
        return false;
    // The line is quoted through visible, so a CR shows as <CR> instead of breaking the message.
    SetError(QStringLiteral("'") + visible(line) +
             QStringLiteral("' holds a character that is not printable ASCII, or an unbalanced quote, and "
                            "was not sent."));
    return true;
}

// ---------------------------------------------------------------- pure rules

namespace {

bool isNumberType(int typeId)
{
    // Bool counts as a number here; callers that need True/False or -1 test for Bool themselves.
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

// A QVariant holding nullptr counts as null, just like an invalid one.
bool isNullType(const QVariant &value) { return !value.isValid() || value.typeId() == QMetaType::Nullptr; }

// A part of a line with units, the way a variant turns into text.
std::optional<QString> variantText(const QVariant &value)
{
    // A null part becomes empty text, so a null Value with Units "V" on "VOLT" gives "VOLT  V",
    // with two blanks.
    if (isNullType(value))
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Every number type, Float included, goes through double before formatting.
    if (isNumberType(value.typeId()))
        return num::CStr(value.toDouble());
    // Any other type, such as a list, is a type mismatch.
    return std::nullopt;
}

} // namespace

LinkControl::OutputLine LinkControl::buildOutputLine(const QString &Command,
                                                     const std::optional<QVariant> &Value,
                                                     const std::optional<QVariant> &Units, bool textGap)
{
    OutputLine result;
    // With Units given, Value is required and both parts must convert, or the line is refused as
    // unexpected.
    if (Units) {
        if (!Value) {
            result.error = QStringLiteral("Argument not optional");
            result.unexpected = true;
            return result;
        }
        const auto value = variantText(*Value);
        const auto units = variantText(*Units);
        if (!value || !units) {
            result.error = QStringLiteral("Type mismatch");
            result.unexpected = true;
            return result;
        }
        result.line = Command + QStringLiteral(" ") + *value + QStringLiteral(" ") + *units;
        return result;
    }
    // An absent or null Value sends the command alone.
    if (!Value || isNullType(*Value)) {
        result.line = Command;
        return result;
    }
    const QVariant &value = *Value;
    if (value.typeId() == QMetaType::QString) {
        result.line = Command + (textGap ? QStringLiteral(" ") : QString()) + value.toString();
        return result;
    }
    if (isNumberType(value.typeId())) {
        // A true Bool is sent as -1 and false as 0.
        const double number =
            value.typeId() == QMetaType::Bool ? (value.toBool() ? -1.0 : 0.0) : value.toDouble();
        // The Float test compares at float precision, since 9.91e37 stored in a float no longer
        // equals the double constant; either form sends the command alone.
        if (number == NoMeasurementValue ||
            (value.typeId() == QMetaType::Float && float(number) == float(NoMeasurementValue)))
            result.line = Command;
        else
            result.line = Command + QStringLiteral(" ") + num::CStr(number);
        return result;
    }
    // unexpected stays false here, so doOutput reports this through SetError without the ***ERROR
    // debug line.
    result.error = Command + QStringLiteral(" has unknown data type for parameter.");
    return result;
}

LinkControl::Split LinkControl::splitAnswer(const QString &answer, int slotCount)
{
    Split split;
    // itemsReceived stays 1 whenever the answer is kept whole.
    split.itemsReceived = 1;
    // An empty answer is replaced by the no-measurement text, so the result or the first slot
    // always gets a value.
    const QString whole = answer.isEmpty() ? NoMeasurementText() : answer;
    if (slotCount <= 1) {
        split.fields << whole;
        return split;
    }
    QString text = whole;
    text.replace(u';', u',');
    const QStringList fields = text.split(u',');
    // With 3 slots, "1,2" gives two fields and ItemsReceived 2, and the third slot keeps its text.
    if (fields.size() <= slotCount) {
        split.fields = fields;
        split.itemsReceived = qint16(fields.size());
        return split;
    }
    // With 3 slots, "1,2;3,4" becomes "1,2,3,4"; the first two fields stay, the rest is rejoined
    // so the last slot gets "3,4", and ItemsReceived is 3.
    split.fields = fields.mid(0, slotCount - 1);
    split.fields << fields.mid(slotCount - 1).join(u',');
    split.itemsReceived = qint16(slotCount);
    return split;
}

std::optional<QStringList> LinkControl::arrayTexts(const QVariantList &arrayInfo, QString &refusal)
{
    QStringList texts;
    for (const QVariant &element : arrayInfo) {
        const bool isText = element.typeId() == QMetaType::QString;
        const bool isBool = element.typeId() == QMetaType::Bool;
        // A text element must parse as a finite number, Bool passes as its own case, and any other
        // element must be valid and convertible to double.
        const bool numeric = isText ? isNumericText(element.toString())
                                    : isBool || (element.isValid() && element.canConvert<double>());
        if (!numeric) {
            // The refusal names the first non-numeric element, and nothing after it is checked.
            refusal = QStringLiteral("'") + element.toString() + QStringLiteral("'") +
                      QStringLiteral(" has to be numeric data. This is OutputArray.");
            return std::nullopt;
        }
        if (isText)
            texts << element.toString().trimmed();
        else if (isBool)
            texts << (element.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        else
            texts << num::CStr(element.toDouble()).trimmed();
    }
    return texts;
}

namespace {
bool isPrintableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }

// The answer before its first NUL, then before its first `terminator`.
QString cutReply(const QString &text, QChar terminator)
{
    QString reply = text;
    // NUL is cut first: "+1.5\r\n" gives "+1.5" through TrimReply but "+1.5\r" through
    // TrimReplyAtLineFeed.
    for (QChar end : {QChar(0), terminator}) {
        const qsizetype at = reply.indexOf(end);
        if (at >= 0)
            reply.truncate(at);
    }
    return reply;
}
} // namespace

QString LinkControl::TrimReply(const QString &text) { return cutReply(text, u'\r'); }

QString LinkControl::TrimReplyAtLineFeed(const QString &text) { return cutReply(text, u'\n'); }

bool LinkControl::isUnsafeLine(const QString &line)
{
    // Only printable ASCII goes out: any other character would be rewritten
    // on its way (a line separator becomes "?", turning a command into a
    // query) or reach the instrument as a raw control byte.
    for (QChar c : line)
        if (!isPrintableAscii(c))
            return true;
    // A quote of one kind inside a text in the other kind is a plain
    // character; a doubled quote closes and reopens the text.
    QChar open;
    // SYST:COMM "it's" is balanced because the apostrophe sits inside double quotes; 'a''b' opens
    // and closes twice and is balanced; "abc with no closing quote is refused.
    for (QChar c : line) {
        if (open.isNull()) {
            if (c == u'\'' || c == u'"')
                open = c;
        } else if (c == open) {
            open = QChar();
        }
    }
    // A text still open at the end makes the line unsafe.
    return !open.isNull();
}

QString LinkControl::visible(const QString &line)
{
    QString text;
    for (QChar c : line) {
        // A tab shows as <09>, DEL as <7f> in lower-case hex, a character such as é as <U+00E9>,
        // and plain ASCII is kept as it is.
        if (c == u'\r')
            text += QStringLiteral("<CR>");
        else if (c == u'\n')
            text += QStringLiteral("<LF>");
        else if (c.unicode() == 0)
            text += QStringLiteral("<NUL>");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            text += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QChar(u'0'));
        else if (!isPrintableAscii(c))
            text += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
        else
            text += c;
    }
    return text;
}

bool LinkControl::isNumericText(const QString &text)
{
    // A thousands separator would turn one number of a list into two, and
    // "nan" or "inf" is no value an instrument reads.
    QLocale c = QLocale::c();
    // The C locale makes '.' the decimal point whatever the system locale is.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // Blanks around the number are allowed: " 2.5 " passes.
    const double value = c.toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

} // namespace vesk
