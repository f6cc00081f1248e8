#pragma once

#include "ScpiParser.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace vesk::sim {

// A simulated test set, independent of how lines reach it: a front end (the
// serial-to-bus converter on a pseudo-terminal, ...) hands it each program
// message and carries its answer back. It answers the IEEE 488.2 common
// queries and SYST:ERR? from an error queue, keeps a transcript of every line
// it received, and lets a test inject faults into what the front end sends.
class SimTestSet : public QObject {
    Q_OBJECT

public:
    // What one program message produced.
    struct Reply {
        bool hasAnswer = false;
        QString answer; // the queries' answers joined by ";"
    };

    // Faults that the front ends apply to what they send back.
    struct Faults {
        bool silent = false;            // nothing is ever sent back
        bool withheld = false;          // answers wait for releaseWithheld(), which ends this
        qint64 lateMs = 0;              // answers leave this long (nominal, scaled) after the request
        QByteArray junkAfterTerminator; // sent right after the answer's terminator
        int nulAfter = -1;              // a NUL is put into the answer after this many characters
    };

    // A command of the test set's own tree: gets the parsed command, returns
    // the answer of a query (ignored for a command) or sets `error`.
    struct Outcome {
        QString answer;
        std::optional<std::pair<int, QString>> error;
    };
    using Handler = std::function<Outcome(const ScpiCommand &)>;

    explicit SimTestSet(QObject *parent = nullptr);

    // One program message; every command in it is executed in order.
    Reply processLine(const QString &line);
    // The bus device clear: input and output of the instrument are dropped.
    void deviceClear();
    // Whether the test set asks for service (RQS/MSS, or forced).
    bool serviceRequest() const;
    void setServiceRequest(bool on);

    // Identity and options.
    void setIdentity(const QString &idn);
    QString identity() const;
    void setOptions(const QString &options);

    // A fixed answer for a query (pattern as in ScpiParser::matches).
    void setAnswer(const QString &pattern, const QString &answer);
    // A command or query of the test set's own tree; later entries win.
    // `owner` marks the entry as installed by that object (see removeCommands).
    void addCommand(const QString &pattern, Handler handler, const void *owner = nullptr);
    // Takes back every entry that `owner` installed. A handler of it that is
    // running in the serving thread finishes first, so the owner may go once
    // this returns, while the test set goes on serving without its entries.
    void removeCommands(const void *owner);

    // The error queue (oldest first).
    void pushError(int code, const QString &message);
    // A front end dropped a program message too long for the input buffer.
    void inputOverrun();
    QStringList errorQueue() const;
    // An error that every SYST:ERR? reports (a device stuck in an error).
    void setStuckError(std::optional<std::pair<int, QString>> error);

    // The status byte as *STB? reads it; extra bits (e.g. 128) can be set.
    int statusByte() const;
    void setStatusBits(int bits);

    // IEEE 488.2 status as a power-on leaves it: the event status register
    // holds only its power-on bit (128), both enable registers are cleared
    // and the error queue is empty. A new test set starts this way.
    void powerOn();
    // Sets device events in the event status register (a failed recall
    // sets 16); *ESR? reads and clears them, *CLS clears them.
    void raiseEvents(int bits);

    // The transcript keeps the latest program messages received, in order:
    // at most this many lines and about this many characters.
    static constexpr qsizetype MaxTranscriptLines = 10000;
    static constexpr qsizetype MaxTranscriptChars = 16 * 1024 * 1024;
    QStringList received() const;
    void clearTranscript();
    // How many received commands match `pattern`.
    int countReceived(const QString &pattern) const;

    Faults &faults() { return m_faults; }
    const Faults &faults() const { return m_faults; }
    // The bytes that carry `answer` with `terminator`, with the faults applied.
    QByteArray frameAnswer(const QString &answer, const QByteArray &terminator) const;
    // Runs `send` as the faults say: never when silent, kept while withheld,
    // after lateMs when late (not at all once `context` is gone), else at once.
    void deliver(QObject *context, std::function<void()> send) const;
    // Ends the withholding and sends the answers kept meanwhile, in order,
    // each in the thread of its front end; those whose front end went away
    // are dropped. A test withholds an answer to let a link run out of time
    // for certain, waits until withheldCount() shows it kept, then hands it
    // over late.
    void releaseWithheld();
    // How many answers are kept for releaseWithheld().
    int withheldCount() const;

    void reset();

signals:
    void lineReceived(const QString &line);

private:
    Outcome execute(const ScpiCommand &command);
    void record(const QString &line);
    void queueError(int code, const QString &message);

    // Tests may use the test set from another thread than the one its front
    // end runs in (see ServerThread): every member takes this lock. The
    // faults are plain values that a test sets while no exchange is under
    // way; deliver() reads them and releaseWithheld() ends `withheld` under
    // the lock.
    mutable QRecursiveMutex m_lock;
    QString m_identity;
    QString m_options;
    struct Command {
        QString pattern;
        Handler handler;
        const void *owner = nullptr;
    };
    QList<Command> m_commands;
    QList<std::pair<int, QString>> m_errors;
    std::optional<std::pair<int, QString>> m_stuckError;
    QStringList m_received;
    qsizetype m_receivedChars = 0;
    Faults m_faults;
    mutable QList<std::pair<QPointer<QObject>, std::function<void()>>> m_withheld;
    int m_esr = 0;
    int m_ese = 0;
    int m_sre = 0;
    int m_extraStatusBits = 0;
    bool m_forcedServiceRequest = false;
};

} // namespace vesk::sim
