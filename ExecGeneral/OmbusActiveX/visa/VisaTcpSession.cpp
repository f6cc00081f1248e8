#include "VisaTcpSession.h"

#include "common/EventWait.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace vesk {

VisaTcpSession::VisaTcpSession() : m_socket(std::make_unique<QTcpSocket>()) {}

VisaTcpSession::~VisaTcpSession() { m_socket->abort(); }

bool VisaTcpSession::connected() const
{
    return !m_closed && m_socket->state() == QAbstractSocket::ConnectedState;
}

void VisaTcpSession::takeArrivedBytes(qsizetype limit)
{
    if (m_input.size() < limit && m_socket->bytesAvailable() > 0)
        m_input.append(m_socket->read(limit - m_input.size()));
}

void VisaTcpSession::dropUnreadInput()
{
    m_input.clear();
    // Also what the system has received and the socket not yet picked up,
    // without letting other events run; a bounded amount, so that a device
    // that keeps sending cannot keep this loop going.
    qsizetype dropped = 0;
    do {
        while (m_socket->bytesAvailable() > 0 && dropped < MaxDroppedInputBytes)
            dropped += m_socket->read(InputBufferBytes).size();
    } while (dropped < MaxDroppedInputBytes && connected() && m_socket->waitForReadyRead(0));
}

ViStatus VisaTcpSession::connectTo(const QString &host, quint16 port)
{
    m_socket->connectToHost(host, port);
    EventWait::waitFor(
        [this] {
            const auto state = m_socket->state();
            return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
        },
        ConnectTimeoutMs);
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_socket->abort();
        return VI_ERROR_RSRC_NFOUND;
    }
    // Commands are short and each one waits for its answer: send at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(InputBufferBytes);
    return VI_SUCCESS;
}

void VisaTcpSession::close()
{
    m_closed = true;
    m_socket->abort();
    m_input.clear();
}

ViStatus VisaTcpSession::write(const QByteArray &data, ViUInt32 *written)
{
    if (written)
        *written = 0;
    if (!connected())
        return VI_ERROR_CONN_LOST;
    // On a bus, a new message makes the instrument drop an answer that was
    // never read. A socket keeps it, so it is dropped here: an answer that came
    // too late for its own query never becomes the answer to the next one.
    dropUnreadInput();
    if (!connected())
        return VI_ERROR_CONN_LOST;
    if (m_socket->write(data) != data.size())
        return VI_ERROR_IO;
    m_socket->flush();
    const bool sent =
        EventWait::waitFor([this] { return !connected() || m_socket->bytesToWrite() == 0; }, timeoutMs);
    if (!connected())
        return VI_ERROR_CONN_LOST;
    if (!sent)
        return VI_ERROR_TMO;
    if (written)
        *written = ViUInt32(data.size());
    return VI_SUCCESS;
}

ViStatus VisaTcpSession::read(qsizetype maxCount, QByteArray &data)
{
    data.clear();
    if (m_closed)
        return VI_ERROR_CONN_LOST;
    if (maxCount <= 0)
        return VI_SUCCESS_MAX_CNT;
    const auto complete = [&] {
        takeArrivedBytes(maxCount);
        const qsizetype term = m_input.indexOf(termChar);
        return (term >= 0 && term < maxCount) || m_input.size() >= maxCount;
    };
    EventWait::waitFor([&] { return complete() || !connected(); }, timeoutMs);
    takeArrivedBytes(maxCount);

    const qsizetype term = m_input.indexOf(termChar);
    if (term >= 0 && term < maxCount) {
        data = m_input.left(term + 1);
        m_input.remove(0, term + 1);
        return VI_SUCCESS_TERM_CHAR;
    }
    if (m_input.size() >= maxCount) {
        data = m_input.left(maxCount);
        m_input.remove(0, maxCount);
        return VI_SUCCESS_MAX_CNT;
    }
    // Out of time, or the instrument went away: hand over the part that came.
    data = m_input;
    m_input.clear();
    return connected() ? VI_ERROR_TMO : VI_ERROR_CONN_LOST;
}

ViStatus VisaTcpSession::clear()
{
    if (!connected())
        return VI_ERROR_CONN_LOST;
    dropUnreadInput();
    return VI_SUCCESS;
}

ViStatus VisaTcpSession::readStatusByte(ViUInt16 &statusByte)
{
    statusByte = 0;
    ViStatus status = write(QByteArrayLiteral("*STB?\n"), nullptr);
    if (visaFailed(status))
        return status;
    QByteArray answer;
    status = read(StatusByteAnswerMax, answer);
    if (visaFailed(status))
        return status;
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 0xFFFF)
        return VI_ERROR_IO;
    statusByte = ViUInt16(value);
    return VI_SUCCESS;
}

ViStatus VisaTcpSession::waitForServiceRequest(ViUInt32 timeoutMs)
{
    if (!serviceRequestsEnabled)
        return VI_ERROR_NENABLED;
    QDeadlineTimer deadline(EventWait::scaled(timeoutMs), Qt::PreciseTimer);
    for (;;) {
        ViUInt16 statusByte = 0;
        const ViStatus status = readStatusByte(statusByte);
        if (visaFailed(status))
            return status;
        if (statusByte & VI_STB_RQS)
            return VI_SUCCESS;
        if (deadline.hasExpired())
            return VI_ERROR_TMO;
        EventWait::waitFor([&] { return deadline.hasExpired(); }, ServiceRequestPollMs);
    }
}

} // namespace vesk
