#include "PrintConversation.h"

#include "common/EventWait.h"
#include "common/UserInputBlock.h"

#include <QElapsedTimer>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include <sys/socket.h>

namespace vesk {

namespace {

thread_local PrintLine *t_currentLine = nullptr;

// How often a wait of the client library looks at the conversation's time.
constexpr double WaitSliceSeconds = 0.25;
// How long a step that was cut off has to end before it is left to end by
// itself; it has lost its connections, so it ends within a moment.
constexpr int CutOffGraceMs = 1000;
constexpr auto CutRepeat = std::chrono::milliseconds(20);

} // namespace

void PrintLine::Close::operator()(http_t *http) const
{
    {
        const std::lock_guard lock(line->m_mutex);
        line->m_open.erase(std::remove(line->m_open.begin(), line->m_open.end(), http), line->m_open.end());
    }
    httpClose(http);
}

PrintLine *PrintLine::current() { return t_currentLine; }

QString PrintLine::serverName()
{
    const QString server = QString::fromUtf8(cupsServer());
    // A local socket is named by its path; a host by its name and port.
    if (server.startsWith(u'/') || server.contains(u':'))
        return server;
    return QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

PrintLine::Connection PrintLine::connect(QString *why)
{
    const auto remaining = int(std::clamp<qint64>(m_deadline.remainingTime(), 0, 30'000));
    http_t *http = cut() ? nullptr
                         : httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                        remaining, nullptr);
    if (!http) {
        // The library says "Host is down" for every connection that is
        // refused or not answered, which would name a false cause.
        switch (cupsLastError()) {
        case IPP_STATUS_OK: *why = QStringLiteral("no connection could be made"); break;
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
            *why = QStringLiteral("nothing there takes a connection");
            break;
        default: *why = QString::fromUtf8(cupsLastErrorString()); // the server's name is not known
        }
        return Connection(nullptr, Close{this});
    }
    // Every wait of the library on this connection asks, a few times a
    // second, whether the conversation may still wait.
    httpSetTimeout(http, WaitSliceSeconds, &PrintLine::stillWaiting, this);
    const std::lock_guard lock(m_mutex);
    m_open.push_back(http);
    return Connection(http, Close{this});
}

int PrintLine::stillWaiting(http_t *, void *line) { return static_cast<PrintLine *>(line)->cut() ? 0 : 1; }

void PrintLine::cutAll()
{
    m_cut = true;
    // The step may put a new socket in place of a connection's old one
    // while this runs (the library reconnects after some answers); the next
    // round shuts that one too. A connection leaves this list before it is
    // closed, so no socket here is another's.
    const std::lock_guard lock(m_mutex);
    for (http_t *http : m_open)
        ::shutdown(httpGetFd(http), SHUT_RDWR);
}

PrintConversation::PrintConversation(qint64 budgetMs)
    : m_line(std::make_shared<PrintLine>()), m_budgetMs(budgetMs), m_remainingMs(budgetMs)
{
}

bool PrintConversation::run(std::function<void(PrintLine &line)> step)
{
    if (m_timedOut)
        return false;
    m_line->m_deadline = QDeadlineTimer(m_remainingMs, Qt::PreciseTimer);
    struct Outcome {
        std::atomic<bool> done{false};
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    // The step owns its line and its outcome: a step that is left to end by
    // itself outlives this call.
    std::thread worker([line = m_line, step = std::move(step), outcome] {
        t_currentLine = line.get();
        try {
            step(*line);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        t_currentLine = nullptr;
        outcome->done = true;
    });
    QElapsedTimer spent;
    spent.start();
    {
        const UserInputBlock noInput;
        EventWait::waitUntil([&outcome] { return outcome->done.load(); }, m_line->m_deadline);
    }
    m_remainingMs = std::max<qint64>(0, m_remainingMs - spent.elapsed());
    if (!outcome->done) {
        m_timedOut = true;
        const QDeadlineTimer grace(CutOffGraceMs);
        while (!outcome->done && !grace.hasExpired()) {
            m_line->cutAll();
            std::this_thread::sleep_for(CutRepeat);
        }
    }
    if (!outcome->done) {
        worker.detach();
        return false;
    }
    worker.join();
    if (m_timedOut)
        return false;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return true;
}

} // namespace vesk
