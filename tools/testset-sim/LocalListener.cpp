#include "LocalListener.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vesk::sim {

namespace {
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
} // namespace

LocalListener::LocalListener(QObject *parent) : QObject(parent), m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    m_retry->setInterval(AcceptRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        takeReserve();
        if (m_notifier)
            m_notifier->setEnabled(true);
    });
    takeReserve();
}

void LocalListener::takeReserve()
{
    for (int &fd : m_reserve)
        if (fd < 0)
            fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void LocalListener::releaseReserve()
{
    for (int &fd : m_reserve) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

LocalListener::~LocalListener()
{
    close();
    releaseReserve();
}

bool LocalListener::listen(quint16 port, QString *error)
{
    close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const auto fail = [&](int code) {
        if (error)
            *error = systemError(code);
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    if (fd < 0)
        return fail(errno);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return fail(errno);
    if (::listen(fd, SOMAXCONN) != 0)
        return fail(errno);
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return fail(errno);
    m_fd = fd;
    m_port = ntohs(address.sin_port);
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    return true;
}

void LocalListener::close()
{
    m_retry->stop();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

void LocalListener::acceptPending()
{
    while (m_fd >= 0) {
        const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection >= 0) {
            emit accepted(qintptr(connection));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return; // all taken
        // Refused by the system: the connection stays queued; pause, then try
        // again. The reserve goes first, so that the process has handles to
        // report with (and whatever runs meanwhile).
        const int reason = errno;
        releaseReserve();
        m_notifier->setEnabled(false);
        m_retry->start();
        emit acceptFailed(systemError(reason));
        return;
    }
}

} // namespace vesk::sim
