/*
 * Plays one instrument's message exchange: processLine records a line, parses it, runs each
 * command through the handlers tests and SimModels install (newest first) and then through a
 * built-in tree of IEEE 488.2 common commands and SYSTem:ERRor?, queues any SCPI error and joins
 * the query answers. The status registers, error queue, handler list, transcript and faults are
 * kept under m_lock, so a test thread can set state while another thread serves lines. Methods
 * called from inside processLine (record, queueError, statusByte) lock m_lock again on the same
 * thread. deliver, frameAnswer and releaseWithheld apply the configured faults to answers on their
 * way out.
 */
#include "SimTestSet.h"

#include "common/EventWait.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk::sim {

namespace {
// At this size a new error overwrites the last entry with -350 instead of being added.
constexpr int ErrorQueueSize = 30;
// Standard event status bits.
constexpr int EsrOperationComplete = 1;
constexpr int EsrQueryError = 4;
constexpr int EsrExecutionError = 16;
constexpr int EsrCommandError = 32;
constexpr int EsrPowerOn = 128;

// -113 gives 32, -222 gives 16, -410 gives 4; -363, -350 and anything outside these ranges give 8.
int esrBitFor(int code)
{
    if (code <= -100 && code > -200)
        return EsrCommandError;
    if (code <= -200 && code > -300)
        return EsrExecutionError;
    if (code <= -400 && code > -500)
        return EsrQueryError;
    return 8; // device-specific error
}

// 0 gives "+0", -113 gives "-113".
QString codeText(int code) { return code >= 0 ? QStringLiteral("+%1").arg(code) : QString::number(code); }
} // namespace

// So the first *ESR? of a fresh test set reads 128.
SimTestSet::SimTestSet(QObject *parent) : QObject(parent) { reset(); }

// Handlers, the transcript, the stuck error, the forced service request and the faults stay as
// they are.
void SimTestSet::reset()
{
    const QMutexLocker locker(&m_lock);
    m_identity = QStringLiteral("Simulated,7361C,SIM0001,A.01.00");
    m_options = QStringLiteral("0");
    powerOn();
}

void SimTestSet::powerOn()
{
    const QMutexLocker locker(&m_lock);
    m_errors.clear();
    // Only the power-on bit remains in the event register after this.
    m_esr = EsrPowerOn;
    m_ese = m_sre = 0;
}

void SimTestSet::raiseEvents(int bits)
{
    const QMutexLocker locker(&m_lock);
    // Only the low eight bits count: 0x110 sets only 16.
    m_esr |= bits & 0xff;
}

SimTestSet::Reply SimTestSet::processLine(const QString &line)
{
    const QMutexLocker locker(&m_lock);
    // Recorded before parsing, so malformed lines show in the transcript and in countReceived.
    record(line);
    emit lineReceived(line);
    Reply reply;
    ScpiError error;
    const QList<ScpiCommand> commands = ScpiParser::parseLine(line, &error);
    // A line that does not parse runs none of its commands and gives no answer.
    if (error.code != 0) {
        queueError(error.code, error.text);
        return reply;
    }
    QStringList answers;
    for (const ScpiCommand &command : commands) {
        const Outcome outcome = execute(command);
        if (outcome.error) {
            queueError(outcome.error->first, outcome.error->second);
            // One failing command does not stop the rest of the line and adds nothing to the
            // answer.
            continue;
        }
        if (command.query)
            answers << outcome.answer;
    }
    if (!answers.isEmpty()) {
        reply.hasAnswer = true;
        // "*IDN?;*OPC?" answers the identity and "1" joined by ";".
        reply.answer = answers.join(u';');
    }
    return reply;
}

SimTestSet::Outcome SimTestSet::execute(const ScpiCommand &command)
{
    // The test set's own tree first, newest entry first, so a test can
    // replace any answer, the common ones included.
    for (auto it = m_commands.crbegin(); it != m_commands.crend(); ++it)
        if (ScpiParser::matches(it->pattern, command))
            return it->handler(command);

    // Matches the command against a pattern in the notation ScpiParser::matches reads.
    const auto is = [&](const char *pattern) { return ScpiParser::matches(QLatin1String(pattern), command); };
    // The commands and queries of the built-in tree take no parameter, except
    // the two enable registers that take one number from 0 to 255.
    static const char *const parameterless[] = {"*IDN?",
                                                "*OPT?",
                                                "*ESR?",
                                                "*STB?",
                                                "*ESE?",
                                                "*SRE?",
                                                "*CLS",
                                                "*RST",
                                                "*OPC",
                                                "*OPC?",
                                                "*TST?",
                                                "*WAI",
                                                "SYSTem:ERRor[:NEXT]?",
                                                "TRIGger:ABORt",
                                                "ABORt"};
    // Reached only when no installed handler took the command, so handlers may accept parameters
    // on these.
    if (!command.parameters.isEmpty() && std::any_of(std::begin(parameterless), std::end(parameterless), is))
        return {QString(), std::pair{-108, QStringLiteral("Parameter not allowed")}};
    // A missing parameter is -109, extra ones -108, a unit or non-number -104; 12.6 is stored as
    // 13.
    const auto setRegister = [&](int &target) -> Outcome {
        if (command.parameters.isEmpty())
            return {QString(), std::pair{-109, QStringLiteral("Missing parameter")}};
        if (command.parameters.size() > 1)
            return {QString(), std::pair{-108, QStringLiteral("Parameter not allowed")}};
        const std::optional<double> number = command.parameters[0].number;
        if (!number || !command.parameters[0].unit.isEmpty())
            return {QString(), std::pair{-104, QStringLiteral("Data type error")}};
        // Checked before it is turned into a whole number: a value outside the
        // register (or not finite) is refused, never cast.
        const double value = std::nearbyint(*number);
        // Written as a negation so NaN fails too; -0.4 rounds to -0 and passes as 0, 1e3 is
        // refused.
        if (!(value >= 0 && value <= 255))
            return {QString(), std::pair{-222, QStringLiteral("Data out of range")}};
        target = int(value);
        return {};
    };

    if (is("*IDN?"))
        return {m_identity, {}};
    if (is("*OPT?"))
        return {m_options, {}};
    if (is("*ESR?")) {
        // Read-and-clear, as the standard event register is.
        const int esr = m_esr;
        m_esr = 0;
        return {QString::number(esr), {}};
    }
    if (is("*STB?"))
        return {QString::number(statusByte()), {}};
    if (is("*ESE"))
        return setRegister(m_ese);
    if (is("*ESE?"))
        return {QString::number(m_ese), {}};
    if (is("*SRE"))
        return setRegister(m_sre);
    if (is("*SRE?"))
        return {QString::number(m_sre), {}};
    if (is("*CLS")) {
        m_esr = 0;
        m_errors.clear();
        return {};
    }
    // A reset leaves the status reporting alone (registers, enables, queue).
    if (is("*RST"))
        return {};
    if (is("*OPC")) {
        m_esr |= EsrOperationComplete;
        return {};
    }
    if (is("*OPC?") || is("*TST?"))
        return {is("*OPC?") ? QStringLiteral("1") : QStringLiteral("0"), {}};
    if (is("*WAI"))
        return {};
    if (is("SYSTem:ERRor[:NEXT]?")) {
        // A stuck error answers every time and leaves the real queue untouched.
        if (m_stuckError)
            return {codeText(m_stuckError->first) + QStringLiteral(",\"") + m_stuckError->second + u'"', {}};
        if (m_errors.isEmpty())
            return {QStringLiteral("+0,\"No error\""), {}};
        // Oldest first; an emptied queue answers "+0,\"No error\"".
        const auto [code, message] = m_errors.takeFirst();
        return {codeText(code) + QStringLiteral(",\"") + message + u'"', {}};
    }
    if (is("TRIGger:ABORt") || is("ABORt"))
        return {};
    // The first node decides, in short or long form; status queries not handled above still fall
    // through to -113.
    const QString root = command.header.section(u':', 0, 0);
    if ((root == u"STAT" || root == u"STATUS") && !command.query)
        return {}; // the status enable registers are accepted and not modelled
    return {QString(), std::pair{-113, QStringLiteral("Undefined header")}};
}

void SimTestSet::deviceClear()
{
    // Only the message exchange is cleared; status and errors stay.
}

bool SimTestSet::serviceRequest() const
{
    const QMutexLocker locker(&m_lock);
    // Bit 64 comes from statusByte only when an enabled summary bit is set.
    return m_forcedServiceRequest || (statusByte() & 64) != 0;
}

void SimTestSet::setServiceRequest(bool on)
{
    const QMutexLocker locker(&m_lock);
    m_forcedServiceRequest = on;
}

void SimTestSet::setIdentity(const QString &idn)
{
    const QMutexLocker locker(&m_lock);
    m_identity = idn;
}

QString SimTestSet::identity() const
{
    const QMutexLocker locker(&m_lock);
    return m_identity;
}

void SimTestSet::setOptions(const QString &options)
{
    const QMutexLocker locker(&m_lock);
    m_options = options;
}

void SimTestSet::setStuckError(std::optional<std::pair<int, QString>> error)
{
    const QMutexLocker locker(&m_lock);
    m_stuckError = std::move(error);
}

void SimTestSet::setStatusBits(int bits)
{
    const QMutexLocker locker(&m_lock);
    m_extraStatusBits = bits;
}

QStringList SimTestSet::received() const
{
    const QMutexLocker locker(&m_lock);
    return m_received;
}

void SimTestSet::setAnswer(const QString &pattern, const QString &answer)
{
    const QMutexLocker locker(&m_lock);
    // Answers whatever parameters come and, being newest, wins over earlier entries and the
    // built-in tree for that command.
    addCommand(pattern, [answer](const ScpiCommand &) { return Outcome{answer, {}}; });
}

void SimTestSet::addCommand(const QString &pattern, Handler handler, const void *owner)
{
    const QMutexLocker locker(&m_lock);
    // Duplicates are kept; the newest entry is appended last and searched first.
    m_commands.append({pattern, std::move(handler), owner});
}

void SimTestSet::removeCommands(const void *owner)
{
    // processLine holds the lock while a handler runs.
    const QMutexLocker locker(&m_lock);
    m_commands.removeIf([owner](const Command &command) { return command.owner == owner; });
}

// Goes the same way as a parsed error, so it also sets the matching event status bit.
void SimTestSet::pushError(int code, const QString &message) { queueError(code, message); }

// Outside the coded ranges, so it sets event status bit 8.
void SimTestSet::inputOverrun() { queueError(-363, QStringLiteral("Input buffer overrun")); }

void SimTestSet::queueError(int code, const QString &message)
{
    const QMutexLocker locker(&m_lock);
    // The event bit is set even when the queue is full.
    m_esr |= esrBitFor(code);
    if (m_errors.size() >= ErrorQueueSize) {
        m_errors.last() = {-350, QStringLiteral("Queue overflow")};
        return;
    }
    m_errors.append({code, message});
}

QStringList SimTestSet::errorQueue() const
{
    const QMutexLocker locker(&m_lock);
    QStringList list;
    for (const auto &[code, message] : m_errors)
        list << codeText(code) + QStringLiteral(",\"") + message + u'"';
    return list;
}

int SimTestSet::statusByte() const
{
    const QMutexLocker locker(&m_lock);
    // Bits 4, 32 and 64 are computed here, so a test cannot force them through m_extraStatusBits.
    int stb = m_extraStatusBits & ~(4 | 32 | 64);
    if (!m_errors.isEmpty())
        stb |= 4;
    if (m_esr & m_ese)
        stb |= 32;
    // With one queued error, m_esr 16, m_ese 16 and m_sre 32: 4|32 gives 36, which holds bit 32,
    // so 64 is added for 100.
    if (stb & m_sre)
        stb |= 64;
    return stb;
}

void SimTestSet::record(const QString &line)
{
    const QMutexLocker locker(&m_lock);
    m_received << line;
    m_receivedChars += line.size();
    // A window of the latest lines, however long the test set runs.
    while (m_received.size() > MaxTranscriptLines ||
           (m_receivedChars > MaxTranscriptChars && m_received.size() > 1)) {
        m_receivedChars -= m_received.first().size();
        m_received.removeFirst();
    }
}

void SimTestSet::clearTranscript()
{
    const QMutexLocker locker(&m_lock);
    m_received.clear();
    m_receivedChars = 0;
}

int SimTestSet::countReceived(const QString &pattern) const
{
    const QMutexLocker locker(&m_lock);
    int count = 0;
    // Counts each matching command of a compound line: "*OPC?;*OPC?" counts twice for "*OPC?";
    // lines that no longer fit the window or fail to parse count nothing.
    for (const QString &line : m_received)
        for (const ScpiCommand &command : ScpiParser::parseLine(line))
            if (ScpiParser::matches(pattern, command))
                ++count;
    return count;
}

void SimTestSet::deliver(QObject *context, std::function<void()> send) const
{
    qint64 lateMs = 0;
    {
        // Checked and parked under the lock that releaseWithheld() takes: an
        // answer is either handed over by the release or not withheld at all.
        const QMutexLocker locker(&m_lock);
        // Silent drops the answer, withheld parks it until releaseWithheld, a positive delay sends
        // it late; otherwise it goes at once.
        if (m_faults.silent)
            return;
        if (m_faults.withheld) {
            m_withheld.append({QPointer<QObject>(context), std::move(send)});
            return;
        }
        lateMs = m_faults.lateMs;
    }
    if (lateMs <= 0) {
        send();
        return;
    }
    // The timer belongs to the context, so the answer is not sent if the context is gone first.
    QTimer::singleShot(EventWait::scaled(lateMs), context, std::move(send));
}

int SimTestSet::withheldCount() const
{
    const QMutexLocker locker(&m_lock);
    return int(m_withheld.size());
}

QByteArray SimTestSet::frameAnswer(const QString &answer, const QByteArray &terminator) const
{
    // Characters outside Latin-1 do not survive this conversion.
    QByteArray bytes = answer.toLatin1();
    if (m_faults.nulAfter >= 0)
        bytes.insert(std::min<qsizetype>(m_faults.nulAfter, bytes.size()), '\0');
    return bytes + terminator + m_faults.junkAfterTerminator;
}

void SimTestSet::releaseWithheld()
{
    // Swapped out under the lock and sent after it is released, so the sends do not run while
    // m_lock is held.
    QList<std::pair<QPointer<QObject>, std::function<void()>>> kept;
    {
        const QMutexLocker locker(&m_lock);
        m_faults.withheld = false;
        kept.swap(m_withheld);
    }
    for (auto &[context, send] : kept)
        if (context)
            QMetaObject::invokeMethod(context, std::move(send)); // queued when another thread serves it
}

} // namespace vesk::sim
