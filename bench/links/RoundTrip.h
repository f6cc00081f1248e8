#pragma once

#include "ExecGeneral/LinkCommon/LinkControl.h"
#include "bench/BenchStats.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

// What the link round-trip benchmarks share: the simulated test set as its
// own process, a bare blocking client of the same bytes, and rounds of link
// and bare queries taken in turn (each side going first every other round) so
// that both see the same machine load.
namespace vesk::bench {

// The testset-sim program, running until this object goes.
class SimProcess {
public:
    explicit SimProcess(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(TESTSET_SIM_PATH), arguments);
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(10000))
            qFatal("testset-sim did not start: %s", qPrintable(m_process.readAllStandardError()));
        m_where = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~SimProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    // What the simulator printed: the terminal's path or host:port.
    const QString &where() const { return m_where; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_where;
};

// A blocking client on a file descriptor: writes a request and reads until the
// answer's terminator, as a plain C++ program would.
class BlockingClient {
public:
    BlockingClient(int fd, QByteArray terminator) : m_fd(fd), m_terminator(std::move(terminator)) {}
    ~BlockingClient() { ::close(m_fd); }
    BlockingClient(const BlockingClient &) = delete;
    BlockingClient &operator=(const BlockingClient &) = delete;

    void write(const QByteArray &bytes)
    {
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            qFatal("bare client: write failed: %s", std::strerror(errno));
    }
    QByteArray readAnswer()
    {
        char buffer[512];
        qsizetype end;
        while ((end = m_pending.indexOf(m_terminator)) < 0) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0)
                qFatal("bare client: no answer within 5 s");
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                qFatal("bare client: read failed");
            m_pending.append(buffer, n);
        }
        const QByteArray answer = m_pending.left(end);
        m_pending.remove(0, end + m_terminator.size());
        return answer;
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
    QByteArray m_terminator;
    QByteArray m_pending;
};

// A blocking TCP client on the loopback address, without Nagle's delay, for
// the bare side of the comparisons.
inline int connectToLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        qFatal("connect: %s", std::strerror(errno));
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// The terminal side of a simulator's pseudo-terminal, raw, as a serial link opens it.
inline int openRawTerminal(const QString &path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        qFatal("terminal %s: %s", qPrintable(path), std::strerror(errno));
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

// Microseconds per "*IDN?" query through an open link; the last answer is kept.
inline double timeQueries(LinkControl &link, int queries, QString *answer)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < queries; ++i)
        *answer = link.Enter(QStringLiteral("*IDN?")).toString();
    return double(timer.nsecsElapsed()) / 1000.0 / queries;
}

// Microseconds per query of `query` through the bare client.
inline double timeBareQueries(BlockingClient &client, const std::function<void()> &query, int queries)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < queries; ++i) {
        query();
        client.readAnswer();
    }
    return double(timer.nsecsElapsed()) / 1000.0 / queries;
}

// Runs rounds of link and bare queries in turn (after a warm-up of each), the
// side that goes first changing from round to round, and
// prints the median time per query of each and their ratio; `extra` adds
// lines of its own (label, text). argv[1] sets the queries per round, argv[2]
// the rounds.
inline void reportRounds(int argc, char *argv[], const QString &linkLabel, const QString &bareLabel,
                         const std::function<double(int)> &linkRoundUs,
                         const std::function<double(int)> &bareRoundUs,
                         const std::vector<std::pair<QString, QString>> &extra = {})
{
    const int queries = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    linkRoundUs(50);
    bareRoundUs(50);
    std::vector<double> link;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round)
        inTurn(
            round, [&] { link.push_back(linkRoundUs(queries)); },
            [&] { bare.push_back(bareRoundUs(queries)); });
    const double linkUs = median(link);
    const double bareUs = median(bare);

    int width = int(std::max(linkLabel.size(), bareLabel.size())) + 2;
    for (const auto &[label, text] : extra)
        width = std::max(width, int(label.size()) + 2);
    QTextStream out(stdout);
    out << QStringLiteral("queries:").leftJustified(width) << rounds << " rounds of " << queries << '\n'
        << (linkLabel + u':').leftJustified(width) << QString::number(linkUs, 'f', 1) << " us per query\n"
        << (bareLabel + u':').leftJustified(width) << QString::number(bareUs, 'f', 1) << " us per query\n"
        << QStringLiteral("ratio link / bare:").leftJustified(width)
        << QString::number(linkUs / bareUs, 'f', 2) << '\n';
    for (const auto &[label, text] : extra)
        out << (label + u':').leftJustified(width) << text << '\n';
}

} // namespace vesk::bench
