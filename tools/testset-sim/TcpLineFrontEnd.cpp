#include "TcpLineFrontEnd.h"

#include "SimTestSet.h"

#include "LocalListener.h"

#include <QPointer>
#include <QTcpSocket>

#include <unistd.h>

namespace vesk::sim {

TcpLineFrontEnd::TcpLineFrontEnd(SimTestSet &testSet, QObject *parent)
    : QObject(parent), m_testSet(testSet), m_listener(new LocalListener(this))
{
    connect(m_listener, &LocalListener::accepted, this, &TcpLineFrontEnd::onAccepted);
    connect(m_listener, &LocalListener::acceptFailed, this, &TcpLineFrontEnd::acceptFailed);
}

TcpLineFrontEnd::~TcpLineFrontEnd() { stop(); }

bool TcpLineFrontEnd::start(quint16 port, QString *error)
{
    stop();
    return m_listener->listen(port, error);
}

void TcpLineFrontEnd::stop()
{
    m_listener->close();
    const auto sockets = m_pending.keys();
    m_pending.clear();
    m_open = 0;
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

quint16 TcpLineFrontEnd::port() const { return m_listener->port(); }

QByteArray TcpLineFrontEnd::rawReceived() const
{
    const QMutexLocker locker(&m_rawLock);
    return m_raw.bytes();
}

void TcpLineFrontEnd::clearRawReceived()
{
    const QMutexLocker locker(&m_rawLock);
    m_raw.clear();
}

void TcpLineFrontEnd::onAccepted(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        delete socket;
        return;
    }
    ++m_accepted;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A client that sends faster than lines are handled is held back by
    // the connection rather than by this process's memory.
    socket->setReadBufferSize(64 * 1024);
    m_pending.insert(socket, LineAssembler(QByteArrayLiteral("\n")));
    m_open = int(m_pending.size());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_pending.remove(socket);
        m_open = int(m_pending.size());
        socket->deleteLater();
    });
}

void TcpLineFrontEnd::onReadyRead(QTcpSocket *socket)
{
    const QByteArray bytes = socket->readAll();
    {
        const QMutexLocker locker(&m_rawLock);
        m_raw.append(bytes);
    }
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    const LineAssembler::Result result = it->feed(bytes);
    for (const QByteArray &line : result.lines) {
        const SimTestSet::Reply reply = m_testSet.processLine(QString::fromLatin1(line));
        if (reply.hasAnswer)
            sendBack(socket, m_testSet.frameAnswer(reply.answer, QByteArray("\n")));
        // Handlers of the test set may have let events run: the connection may be gone.
        if (!m_pending.contains(socket))
            return;
    }
    for (int i = 0; i < result.overflows; ++i)
        m_testSet.inputOverrun();
}

void TcpLineFrontEnd::sendBack(QTcpSocket *socket, const QByteArray &bytes)
{
    // Handed to the system at once, so that an answer counted as sent is on
    // its way to the link; a late one only while its connection is there.
    m_testSet.deliver(socket, [this, target = QPointer<QTcpSocket>(socket), bytes] {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        target->write(bytes);
        target->flush();
        ++m_answersSent;
    });
}

} // namespace vesk::sim
