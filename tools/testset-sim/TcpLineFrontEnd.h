#pragma once

#include "ByteWindow.h"
#include "LineAssembler.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>

class QTcpSocket;

namespace vesk::sim {

class LocalListener;
class SimTestSet;

// The simulated test set as a raw SCPI socket: it listens on 127.0.0.1, takes
// each LF-terminated line of a connection as one program message and sends the
// answer back on that connection as a line ending in LF (the bus link reaches
// it through our VISA layer).
class TcpLineFrontEnd : public QObject {
    Q_OBJECT

public:
    explicit TcpLineFrontEnd(SimTestSet &testSet, QObject *parent = nullptr);
    ~TcpLineFrontEnd() override;

    // Listens on 127.0.0.1; port 0 lets the system choose (see port()).
    bool start(quint16 port = 0, QString *error = nullptr);
    void stop();
    quint16 port() const;

    // The bytes received on any connection, in order (a window of the latest ones).
    // Safe to call from another thread than the front end's (see ServerThread).
    QByteArray rawReceived() const;
    void clearRawReceived();
    // Connections accepted since the start, and those still open.
    int connectionsAccepted() const { return m_accepted; }
    int connectionsOpen() const { return m_open; }
    // Answers handed to the system so far (a late one once it went out).
    int answersSent() const { return m_answersSent; }
signals:
    // The system refused to accept a connection (out of file handles, say);
    // accepting resumes by itself after a pause.
    void acceptFailed(const QString &reason);

private:
    void onAccepted(qintptr descriptor);
    void onReadyRead(QTcpSocket *socket);
    void sendBack(QTcpSocket *socket, const QByteArray &bytes);

    SimTestSet &m_testSet;
    LocalListener *m_listener;
    QHash<QTcpSocket *, LineAssembler> m_pending; // the unfinished line, per connection
    mutable QMutex m_rawLock;
    ByteWindow m_raw;
    std::atomic<int> m_accepted = 0;
    std::atomic<int> m_open = 0;
    std::atomic<int> m_answersSent = 0;
};

} // namespace vesk::sim
