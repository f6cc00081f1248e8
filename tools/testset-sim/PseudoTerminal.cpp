#include "PseudoTerminal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vesk::sim {

PseudoTerminal::PseudoTerminal(QObject *parent) : QObject(parent) {}

PseudoTerminal::~PseudoTerminal() { close(); }

bool PseudoTerminal::open(QString *error)
{
    close();
    int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1 failed: %2")
                         .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    if (fd < 0)
        return fail("posix_openpt");
    if (::grantpt(fd) != 0)
        return fail("grantpt");
    if (::unlockpt(fd) != 0)
        return fail("unlockpt");
    char name[128] = {};
    if (::ptsname_r(fd, name, sizeof name) != 0)
        return fail("ptsname_r");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return fail("inotify_init1");
    if (::inotify_add_watch(watch, name, IN_OPEN) < 0) {
        const int saved = errno;
        ::close(watch);
        errno = saved;
        return fail("inotify_add_watch");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_master = fd;
    m_openWatch = watch;
    m_path = QString::fromLocal8Bit(name);
    m_clientPresent = true;
    m_readNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::readAvailable);
    m_writeNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::flushOutput);
    m_openNotifier = new QSocketNotifier(qintptr(watch), QSocketNotifier::Read, this);
    connect(m_openNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::onOpenWatch);
    return true;
}

void PseudoTerminal::close()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    delete m_openNotifier;
    m_openNotifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    if (m_openWatch >= 0)
        ::close(m_openWatch);
    m_openWatch = -1;
    m_output.clear();
}

void PseudoTerminal::write(const QByteArray &bytes)
{
    if (m_master < 0 || !m_clientPresent)
        return;
    if (m_output.size() + bytes.size() > MaxQueuedOutput)
        return;
    m_output += bytes;
    flushOutput();
}

void PseudoTerminal::readAvailable()
{
    char buffer[4096];
    QByteArray bytes;
    bool hungUp = false;
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            if (bytes.size() >= 64 * 1024)
                break; // the rest at the next turn, so one client cannot hold the loop
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EIO (or end of file): the terminal side is closed.
        hungUp = n == 0 || errno != EAGAIN;
        break;
    }
    if (!bytes.isEmpty())
        emit received(bytes);
    if (hungUp && m_master >= 0)
        loseClient();
}

void PseudoTerminal::loseClient()
{
    // Nothing is read or written until a client opens the terminal side
    // again; the open watch tells when.
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_output.clear();
    if (!m_clientPresent)
        return;
    m_clientPresent = false;
    emit clientGone();
}

void PseudoTerminal::onOpenWatch()
{
    // Read the events away; each one is an open of the terminal side.
    alignas(inotify_event) char events[4096];
    bool opened = false;
    while (::read(m_openWatch, events, sizeof events) > 0)
        opened = true;
    if (!opened || m_clientPresent || m_master < 0)
        return;
    m_clientPresent = true;
    m_output.clear();
    m_readNotifier->setEnabled(true);
    emit clientOpened();
}

void PseudoTerminal::flushOutput()
{
    while (m_master >= 0 && !m_output.isEmpty()) {
        const ssize_t n = ::write(m_master, m_output.constData(), size_t(m_output.size()));
        if (n > 0) {
            m_output.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break; // the write notifier tells when the client has read some
        loseClient();
        return;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_output.isEmpty());
}

} // namespace vesk::sim
