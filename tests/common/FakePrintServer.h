#pragma once

#include "PeerTiming.h"
#include "TestFiles.h"

#include "Orvel/testprogram/ui/reports/PrintJob.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <optional>
#include <utility>

namespace vesk::test {

// A print server on 127.0.0.1 for one test (fake_print_server.py, beside this
// file: one queue, "Counter", the default), with the print system's client
// library pointed at it through CUPS_SERVER for as long as this lives, so no
// print system of the machine is asked. It records every request; its mode
// says how the queue answers the next ones, or how the server misbehaves
// (the script says each mode's way).
//
// Needs VESK_FAKE_PRINT_SERVER (the script's path) and the client library
// (Cups::Cups) in the test's build.
class FakePrintServer {
public:
    static constexpr const char *Printer = "Counter";
    enum class Mode {
        Accept,
        Refuse,
        RefuseDocument,
        NoPrinter,
        Silent,
        SilentOnJobs,
        SilentOnDocument,
        Dribble,
        EndlessContinue,
        EndlessHeader,
        Garbled
    };

    FakePrintServer()
    {
        // LPDEST and PRINTER would name a default of their own.
        for (const char *name : {"CUPS_SERVER", "LPDEST", "PRINTER"}) {
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qunsetenv(name);
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), {QStringLiteral(VESK_FAKE_PRINT_SERVER), m_record.path(),
                                                    QString::fromLatin1(Printer)});
        // Bounded: a server that never starts fails the test, it does not hang it.
        waitReal([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; });
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT "))
            m_port = line.mid(5).toInt();
        if (m_port > 0) {
            qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(m_port));
            cupsSetServer(nullptr); // the library reads CUPS_SERVER again
        }
    }
    ~FakePrintServer()
    {
        switchOff();
        for (const Saved &saved : std::as_const(m_saved)) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
        cupsSetServer(nullptr);
    }
    FakePrintServer(const FakePrintServer &) = delete;
    FakePrintServer &operator=(const FakePrintServer &) = delete;

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }

    // Ends the server: the client library stays pointed at its port, where
    // nothing listens now, as at a print server that is switched off.
    void switchOff()
    {
        // Closing its input ends it.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(PeerWaitMs)) {
            m_process.kill();
            m_process.waitForFinished(PeerWaitMs);
        }
    }

    void setMode(Mode mode)
    {
        static const char *const words[] = {"accept",   "refuse",         "refuse-document", "none",
                                            "silent",   "silent-jobs",    "silent-document", "dribble",
                                            "continue", "endless-header", "garbled"};
        if (!writeFile(m_record.filePath(QStringLiteral("mode")), words[int(mode)]))
            qFatal("the print server's mode cannot be written");
    }

    // Every request so far, in order: {"operation", "status", "attributes":
    // {group: {name: [values]}}, and "document" when one came}.
    QList<QJsonObject> requests() const
    {
        QList<QJsonObject> all;
        const QByteArray log = readFile(m_record.filePath(QStringLiteral("log.jsonl")));
        for (const QByteArray &line : log.split('\n'))
            if (!line.trimmed().isEmpty())
                all.append(QJsonDocument::fromJson(line).object());
        return all;
    }
    // The names of the requests' operations, in order, without the queries
    // that look the printer up.
    QStringList jobOperations() const
    {
        QStringList names;
        for (const QJsonObject &request : requests()) {
            const QString name = request.value(QStringLiteral("operation")).toString();
            if (!name.startsWith(QStringLiteral("CUPS-Get-")) &&
                name != QStringLiteral("Get-Printer-Attributes"))
                names.append(name);
        }
        return names;
    }
    // The requests of one operation.
    QList<QJsonObject> requests(const QString &operation) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &request : requests())
            if (request.value(QStringLiteral("operation")).toString() == operation)
                found.append(request);
        return found;
    }
    // A document the server was sent (its name from the request's "document").
    QString documentPath(const QJsonObject &request) const
    {
        return m_record.filePath(request.value(QStringLiteral("document")).toString());
    }

private:
    struct Saved {
        const char *name;
        bool set;
        QByteArray value;
    };

    QTemporaryDir m_record;
    QProcess m_process;
    int m_port = 0;
    QList<Saved> m_saved;
};

// The time the station gives the print system for its verdict on a job,
// while this lives: a third of it (10 seconds) where the test's server is
// made never to answer a job, still room for the look-ups it does answer on
// a busy machine; as it is elsewhere, so that no answer is raced.
class PrintSystemTime {
public:
    explicit PrintSystemTime(bool neverAnswers)
    {
        if (neverAnswers)
            m_shrunk.emplace(1.0 / 3);
    }
    qint64 boundMs() const { return EventWait::scaled(PrintJob::AnswerSeconds * 1000LL); }

private:
    std::optional<ExpectTimeout> m_shrunk;
};

} // namespace vesk::test
