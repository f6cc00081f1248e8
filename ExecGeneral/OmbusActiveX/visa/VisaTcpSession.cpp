#include "VisaTcpSession.h"

#include "common/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vesk {

namespace {
QDeadlineTimer deadlineAfter(qint64 nominalMs)
{
    return QDeadlineTimer(EventWait::scaled(nominalMs), Qt::PreciseTimer);
}

// poll() for `events` on `fd` for up to `ms` (0: a look without waiting).
// True when ready, or when the socket has an error that the next call reports.
bool pollFor(int fd, short events, qint64 ms)
{
    const QDeadlineTimer deadline(std::max<qint64>(0, ms), Qt::PreciseTimer);
    for (;;) {
        pollfd ready{fd, events, 0};
        const int n = ::poll(&ready, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 1 << 30)));
        if (n > 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// The host's events may run during a wait only on the application's thread.
bool onApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

VisaTcpSession::Wait VisaTcpSession::waitUntil(int fd, short events, const QDeadlineTimer &deadline) const
{
    if (pollFor(fd, events, std::min(deadline.remainingTime(), FastPathMs)))
        return Wait::Ready;
    if (!onApplicationThread())
        return pollFor(fd, events, deadline.remainingTime()) ? Wait::Ready : Wait::TimedOut;
    // The notifier wakes the wait as soon as the socket is ready, and the look
    // with poll() decides. It goes quiet once it fired, so that a modal box
    // opened meanwhile does not spin on a socket that nobody reads yet.
    QSocketNotifier notifier(qintptr(fd),
                             (events & POLLOUT) ? QSocketNotifier::Write : QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &notifier,
                     [&notifier] { notifier.setEnabled(false); });
    Wait outcome = Wait::TimedOut;
    EventWait::waitUntil(
        [&] {
            if (pollFor(fd, events, 0))
                outcome = Wait::Ready;
            else if (aborted())
                outcome = Wait::Aborted;
            return outcome != Wait::TimedOut;
        },
        deadline);
    return outcome;
}

VisaTcpSession::Wait VisaTcpSession::pause(const QDeadlineTimer &deadline) const
{
    if (!onApplicationThread()) {
        QThread::msleep(quint64(std::max<qint64>(0, deadline.remainingTime())));
        return Wait::TimedOut;
    }
    return EventWait::waitUntil([this] { return aborted(); }, deadline) ? Wait::Aborted : Wait::TimedOut;
}

int VisaTcpSession::connectWithin(const addrinfo &address, const QDeadlineTimer &deadline, Wait &wait) const
{
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return -1;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        wait = waitUntil(fd, POLLOUT, deadline);
        int error = 0;
        socklen_t length = sizeof error;
        if (wait != Wait::Ready || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
            error != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

VisaTcpSession::~VisaTcpSession() { close(); }

ViStatus VisaTcpSession::connectTo(const QString &host, quint16 port)
{
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return VI_ERROR_RSRC_NFOUND;
    const QDeadlineTimer deadline = deadlineAfter(ConnectTimeoutMs);
    Wait wait = Wait::Ready;
    for (const addrinfo *address = found;
         address && m_fd < 0 && !deadline.hasExpired() && wait != Wait::Aborted; address = address->ai_next)
        m_fd = connectWithin(*address, deadline, wait);
    ::freeaddrinfo(found);
    if (m_fd < 0)
        return wait == Wait::Aborted ? VI_ERROR_ABORT : VI_ERROR_RSRC_NFOUND;
    // Commands are short and each one waits for its answer: send at once.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_lost = false;
    return VI_SUCCESS;
}

void VisaTcpSession::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_input.clear();
}

bool VisaTcpSession::receiveArrived(qsizetype limit)
{
    while (m_input.size() < limit) {
        const qsizetype room = std::min(ReceiveChunkBytes, limit - m_input.size());
        const qsizetype had = m_input.size();
        m_input.resize(had + room);
        const ssize_t n = ::recv(m_fd, m_input.data() + had, size_t(room), MSG_DONTWAIT);
        m_input.resize(had + std::max<qsizetype>(0, n));
        if (n == room)
            continue; // there may be more
        if (n > 0)
            return true; // all that has arrived, without asking once more
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        m_lost = true; // closed by the instrument (0) or broken
        return false;
    }
    return true;
}

void VisaTcpSession::dropUnreadInput()
{
    m_input.clear();
    // Also what the system has received; a bounded amount, so that a device
    // that keeps sending cannot keep this loop going.
    char sink[4096];
    for (qsizetype dropped = 0; dropped < MaxDroppedInputBytes;) {
        const ssize_t n = ::recv(m_fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0) {
            dropped += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            m_lost = true;
        return;
    }
}

ViStatus VisaTcpSession::write(const QByteArray &data, ViUInt32 *written)
{
    if (written)
        *written = 0;
    if (!connected())
        return VI_ERROR_CONN_LOST;
    // On a bus, a new message makes the instrument drop an answer that was
    // never read. A socket keeps it, so it is dropped here: an answer that came
    // too late for its own query never becomes the answer to the next one.
    dropUnreadInput();
    if (!connected())
        return VI_ERROR_CONN_LOST;
    const QDeadlineTimer deadline = deadlineAfter(timeoutMs);
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n =
            ::send(m_fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Wait wait = waitUntil(m_fd, POLLOUT, deadline);
            if (wait != Wait::Ready)
                return wait == Wait::Aborted ? VI_ERROR_ABORT : VI_ERROR_TMO;
            continue;
        }
        m_lost = true;
        return VI_ERROR_CONN_LOST;
    }
    if (written)
        *written = ViUInt32(data.size());
    return VI_SUCCESS;
}

ViStatus VisaTcpSession::read(qsizetype maxCount, QByteArray &data)
{
    data.clear();
    if (m_fd < 0)
        return VI_ERROR_CONN_LOST;
    if (maxCount <= 0)
        return VI_SUCCESS_MAX_CNT;
    const QDeadlineTimer deadline = deadlineAfter(timeoutMs);
    for (;;) {
        const qsizetype term = m_input.indexOf(termChar);
        if (term >= 0 && term < maxCount) {
            data = m_input.left(term + 1);
            m_input.remove(0, term + 1);
            return VI_SUCCESS_TERM_CHAR;
        }
        if (m_input.size() >= maxCount) {
            data = m_input.left(maxCount);
            m_input.remove(0, maxCount);
            return VI_SUCCESS_MAX_CNT;
        }
        const Wait wait = connected() ? waitUntil(m_fd, POLLIN, deadline) : Wait::TimedOut;
        if (wait != Wait::Ready) {
            // Out of time, stopped, or the instrument went away: hand over the part that came.
            data = m_input;
            m_input.clear();
            if (!connected())
                return VI_ERROR_CONN_LOST;
            return wait == Wait::Aborted ? VI_ERROR_ABORT : VI_ERROR_TMO;
        }
        receiveArrived(maxCount);
    }
}

ViStatus VisaTcpSession::clear()
{
    if (!connected())
        return VI_ERROR_CONN_LOST;
    dropUnreadInput();
    return VI_SUCCESS;
}

ViStatus VisaTcpSession::readStatusByte(ViUInt16 &statusByte)
{
    statusByte = 0;
    ViStatus status = write(QByteArrayLiteral("*STB?\n"), nullptr);
    if (visaFailed(status))
        return status;
    QByteArray answer;
    status = read(StatusByteAnswerMax, answer);
    if (visaFailed(status))
        return status;
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 0xFFFF)
        return VI_ERROR_IO;
    statusByte = ViUInt16(value);
    return VI_SUCCESS;
}

ViStatus VisaTcpSession::waitForServiceRequest(ViUInt32 timeoutMs)
{
    if (!serviceRequestsEnabled)
        return VI_ERROR_NENABLED;
    const QDeadlineTimer deadline = deadlineAfter(timeoutMs);
    for (;;) {
        ViUInt16 statusByte = 0;
        const ViStatus status = readStatusByte(statusByte);
        if (visaFailed(status))
            return status;
        if (statusByte & VI_STB_RQS)
            return VI_SUCCESS;
        if (deadline.hasExpired())
            return VI_ERROR_TMO;
        const qint64 pauseMs = std::min(EventWait::scaled(ServiceRequestPollMs), deadline.remainingTime());
        if (pause(QDeadlineTimer(std::max<qint64>(0, pauseMs), Qt::PreciseTimer)) == Wait::Aborted)
            return VI_ERROR_ABORT;
    }
}

} // namespace vesk
