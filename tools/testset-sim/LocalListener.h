#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace vesk::sim {

// A TCP listening socket on 127.0.0.1 that hands out each accepted
// connection's descriptor. When the system refuses to accept one (the process
// is out of file handles, say) it says why and stops accepting for
// AcceptRetryMs, then tries again, instead of spinning on a connection that
// keeps waiting. Two descriptors are kept in reserve and given up when that
// happens, so that the process can still report and go on. (QTcpServer reports only the first error of its
// socket, so after one ordinary "try again" it spins on such a refusal without a word.)
class LocalListener : public QObject {
    Q_OBJECT

public:
    static constexpr int AcceptRetryMs = 200;

    explicit LocalListener(QObject *parent = nullptr);
    ~LocalListener() override;

    // Listens on 127.0.0.1:`port` (0 lets the system choose); false with
    // `error` set (the system's reason) when it cannot.
    bool listen(quint16 port, QString *error = nullptr);
    void close();
    bool isListening() const { return m_fd >= 0; }
    quint16 port() const { return m_port; }

signals:
    // A new connection; the receiver owns the descriptor.
    void accepted(qintptr descriptor);
    void acceptFailed(const QString &reason);

private:
    void acceptPending();
    void takeReserve();
    void releaseReserve();

    int m_fd = -1;
    quint16 m_port = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_retry;
    int m_reserve[2] = {-1, -1};
};

} // namespace vesk::sim
