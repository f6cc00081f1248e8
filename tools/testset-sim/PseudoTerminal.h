#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace vesk::sim {

// The simulator's end (the master side) of a pseudo-terminal. A link opens the
// terminal side by its path, like a serial port; the simulator never opens it.
//
// While no client holds the terminal side open, the master reports a hang-up
// on every poll. Instead of polling it, the terminal then waits for the next
// client to open the terminal side (the system tells of every open of that
// path); what was meant for the client that went away is thrown away and not
// sent to the next one.
class PseudoTerminal : public QObject {
    Q_OBJECT

public:
    // Output queued for a client that does not read is kept up to this much;
    // more is dropped.
    static constexpr qsizetype MaxQueuedOutput = 1024 * 1024;

    explicit PseudoTerminal(QObject *parent = nullptr);
    ~PseudoTerminal() override;

    // Creates the pair; false with `error` set when the system refuses.
    bool open(QString *error = nullptr);
    void close();
    bool isOpen() const { return m_master >= 0; }
    // The path of the terminal side ("/dev/pts/N").
    const QString &terminalPath() const { return m_path; }
    // Whether a client holds the terminal side open, as far as the terminal
    // has seen.
    bool hasClient() const { return m_clientPresent; }

    // Queues bytes for the terminal side; they leave as soon as it can take
    // them. Without a client they are dropped.
    void write(const QByteArray &bytes);

signals:
    void received(const QByteArray &bytes);
    // The client closed the terminal side.
    void clientGone();
    // A client opened the terminal side after the last one had gone.
    void clientOpened();

private:
    void readAvailable();
    void flushOutput();
    void onOpenWatch();
    void loseClient();

    int m_master = -1;
    int m_openWatch = -1; // inotify descriptor watching opens of m_path
    QString m_path;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QSocketNotifier *m_openNotifier = nullptr;
    QByteArray m_output;
    bool m_clientPresent = true; // until the master reports a hang-up
};

} // namespace vesk::sim
