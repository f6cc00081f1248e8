#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using http_t = struct _http_s;

namespace vesk {

// The connections of one conversation with the print system, which the
// conversation can cut. A step of the conversation (on a thread of its own)
// opens its connections here and stops as soon as the line is cut; every
// wait of the client library on them ends when the conversation's time is up.
class PrintLine {
public:
    // A step's connection, closed when it goes (and never cut after).
    struct Close {
        PrintLine *line;
        void operator()(http_t *http) const;
    };
    using Connection = std::unique_ptr<http_t, Close>;

    PrintLine() = default;
    PrintLine(const PrintLine &) = delete;
    PrintLine &operator=(const PrintLine &) = delete;

    // The line of the conversation whose step runs on this thread; none
    // elsewhere.
    static PrintLine *current();

    // A connection to the print system the client library is pointed at
    // (CUPS_SERVER, its client settings, or the local one); none when it
    // cannot be made, and then why not in `why`.
    Connection connect(QString *why);
    // Whether the conversation's time is up: a step gives up at once.
    bool cut() const { return m_cut.load() || m_deadline.hasExpired(); }

    // The print system as the operator is told of it: its server and port,
    // or its local socket.
    static QString serverName();

private:
    friend class PrintConversation;
    // Ends every wait on the open connections, whatever the other end does:
    // a server that answers a byte at a time never lets a wait time out.
    void cutAll();
    static int stillWaiting(http_t *, void *line);

    std::atomic<bool> m_cut{false};
    // Set before each step's thread starts, read only by that step.
    QDeadlineTimer m_deadline;
    std::mutex m_mutex;
    std::vector<http_t *> m_open;
};

// A conversation with the print system, held beside the window's thread and
// bounded as a whole. The client library waits a minute and more for a
// server that does not answer, and for good for one that answers a byte at
// a time; the station must not be held by either. Each step runs on a thread
// of its own while the window goes on painting and takes no input (the
// operator sees the busy cursor); the steps of one conversation together
// have its budget, the time between them not counted. When the budget is
// spent, the step's connections are cut and the conversation ends: the
// operator has its verdict, whatever the print system does.
class PrintConversation {
public:
    explicit PrintConversation(qint64 budgetMs);
    PrintConversation(const PrintConversation &) = delete;
    PrintConversation &operator=(const PrintConversation &) = delete;

    // Runs `step` on a thread of its own and waits for it. False when the
    // budget was spent first (and for every step after): the step was cut
    // off, and one that still does not end is left to end by itself, so it
    // must own what it uses. An exception of the step is thrown here.
    bool run(std::function<void(PrintLine &line)> step);

    bool timedOut() const { return m_timedOut; }
    qint64 budgetMs() const { return m_budgetMs; }

private:
    std::shared_ptr<PrintLine> m_line;
    qint64 m_budgetMs;
    qint64 m_remainingMs;
    bool m_timedOut = false;
};

} // namespace vesk
