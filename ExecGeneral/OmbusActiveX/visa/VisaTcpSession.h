#pragma once

#include "VisaTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTcpSocket;

namespace vesk {

// One instrument session on a raw SCPI socket. A socket has no bus lines, so
// the bus operations are emulated with what the instrument's command language
// offers: a device clear throws away what has arrived and not been read, the
// status byte is read with "*STB?", and a service request is seen by reading
// the status byte until its request-service bit is set.
//
// Every wait lets pending events run and ends at a monotonic deadline of the
// session time-out (through vesk::EventWait, so tests can shrink it).
class VisaTcpSession {
public:
    static constexpr ViUInt32 DefaultTimeoutMs = 2000; // VISA's default session time-out
    static constexpr qint64 ConnectTimeoutMs = 5000;
    static constexpr qint64 ServiceRequestPollMs = 100;
    static constexpr qsizetype StatusByteAnswerMax = 64;
    // What the socket buffers for the session at most: an instrument that
    // talks faster than the session reads is held back by the connection
    // instead of filling memory.
    static constexpr qsizetype InputBufferBytes = 64 * 1024;
    // What a write throws away at most of input that was never read: a device
    // that talks without end cannot keep the write from going out.
    static constexpr qsizetype MaxDroppedInputBytes = 1 << 20;

    VisaTcpSession();
    ~VisaTcpSession();
    VisaTcpSession(const VisaTcpSession &) = delete;
    VisaTcpSession &operator=(const VisaTcpSession &) = delete;

    // Connects within ConnectTimeoutMs; VI_ERROR_RSRC_NFOUND when the
    // instrument cannot be reached.
    ViStatus connectTo(const QString &host, quint16 port);
    void close();

    // The bytes go out exactly as given, after what arrived and was not read
    // has been thrown away (see the .cpp).
    ViStatus write(const QByteArray &data, ViUInt32 *written);
    // Reads up to and including the termination character, or `maxCount`
    // bytes, whichever comes first; what is beyond stays for the next read.
    // Never holds more than `maxCount` bytes of the answer, however much the
    // instrument sends.
    ViStatus read(qsizetype maxCount, QByteArray &data);
    ViStatus clear();
    ViStatus readStatusByte(ViUInt16 &statusByte);
    ViStatus waitForServiceRequest(ViUInt32 timeoutMs);

    ViUInt32 timeoutMs = DefaultTimeoutMs;
    char termChar = '\n';
    bool serviceRequestsEnabled = false;

private:
    bool connected() const;
    // Moves what has arrived into m_input, until m_input holds `limit` bytes.
    void takeArrivedBytes(qsizetype limit);
    void dropUnreadInput();

    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_input;
    bool m_closed = false;
};

} // namespace vesk
