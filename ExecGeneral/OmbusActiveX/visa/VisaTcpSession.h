#pragma once

#include "VisaTypes.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QDeadlineTimer;
struct addrinfo;

namespace vesk {

// One instrument session on a raw SCPI socket. A socket has no bus lines, so
// the bus operations are emulated with what the instrument's command language
// offers: a device clear throws away what has arrived and not been read, the
// status byte is read with "*STB?", and a service request is seen by reading
// the status byte until its request-service bit is set.
//
// A call waits for its socket until it is done or the session time-out has
// passed (a monotonic deadline, through vesk::EventWait::scaled so that tests
// can shrink it). The first FastPathMs of the wait block, as a plain blocking
// client does, so a quick answer costs no more than there; after that, on the
// application's own thread, the host's events run while the call waits (the
// window stays live through a 600 s read), and the abort check can end the
// wait at once. Elsewhere the call blocks to its end. An instrument that a
// test simulates in the same process runs in a thread of its own, since
// its answer may be waited for without events running.
class VisaTcpSession {
public:
    static constexpr ViUInt32 DefaultTimeoutMs = 2000; // VISA's default session time-out
    static constexpr qint64 FastPathMs = 20;
    static constexpr qint64 ConnectTimeoutMs = 5000;
    static constexpr qint64 ServiceRequestPollMs = 100;
    static constexpr qsizetype StatusByteAnswerMax = 64;
    // What one receive takes from the system at most.
    static constexpr qsizetype ReceiveChunkBytes = 64 * 1024;
    // What a write throws away at most of input that was never read: a device
    // that talks without end cannot keep the write from going out.
    static constexpr qsizetype MaxDroppedInputBytes = 1 << 20;

    VisaTcpSession() = default;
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
    // Never holds much more than `maxCount` bytes of the answer, however much
    // the instrument sends.
    ViStatus read(qsizetype maxCount, QByteArray &data);
    ViStatus clear();
    ViStatus readStatusByte(ViUInt16 &statusByte);
    ViStatus waitForServiceRequest(ViUInt32 timeoutMs);

    ViUInt32 timeoutMs = DefaultTimeoutMs;
    char termChar = '\n';
    bool serviceRequestsEnabled = false;
    // True ends a wait at once with VI_ERROR_ABORT (see VisaLibrary::AbortCheck).
    std::function<bool()> abortCheck;

private:
    enum class Wait { Ready, TimedOut, Aborted };

    bool connected() const { return m_fd >= 0 && !m_lost; }
    bool aborted() const { return abortCheck && abortCheck(); }
    // Waits for `events` on `fd` until `deadline` (see the class).
    Wait waitUntil(int fd, short events, const QDeadlineTimer &deadline) const;
    // A pause that ends early only by the abort check.
    Wait pause(const QDeadlineTimer &deadline) const;
    // A connection to one address within `deadline`; -1 when it fails.
    int connectWithin(const addrinfo &address, const QDeadlineTimer &deadline, Wait &wait) const;
    // Receives what has arrived, up to `limit` bytes held in m_input, without
    // waiting; false when the connection went away.
    bool receiveArrived(qsizetype limit);
    void dropUnreadInput();

    int m_fd = -1;
    bool m_lost = false; // the instrument closed the connection or it broke
    QByteArray m_input;
};

} // namespace vesk
