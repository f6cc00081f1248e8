#pragma once

#include "LinkControl.h"

#include <QByteArray>
#include <QSerialPort>
#include <optional>

namespace vesk {

// What the links on a serial port have in common: the port they own, what it
// has received, the device that stands for the port number, the Settings and
// Handshaking properties (written straight into the port; a value the port
// cannot take is refused with Error) and their place in the property bag.
//
// A port whose other end went away (unplugged, its terminal closed) reports a
// failed read on every turn of a wait while sends still seem to succeed. The
// port is closed instead (once the port's own handling is over), so that waits
// end and the calls report the failure rather than a silent test set.
class SerialLinkControl : public LinkControl {
    Q_OBJECT

public:
    // The longest slice of a wait (the serial links' timer held at most
    // 65.5 s); while a port opens, one slice without an answer ends the
    // identification query.
    static constexpr qint64 WaitSliceMs = 50'000;

    ~SerialLinkControl() override;

    // The device that stands for the port number; empty means
    // /dev/ttyS<port number - 1>.
    QString portDevice() const { return m_portDevice; }
    void setPortDevice(const QString &path) { m_portDevice = path; }
    QString devicePath() const;

    // "baud,parity,data,stop"; a text the port cannot take is refused with Error.
    QString Settings() const;
    void setSettings(const QString &settings);
    // 0 none, 1 XON/XOFF, 2 RTS/CTS; 3 (both at once) and other values are
    // refused with Error, the setting unchanged.
    qint32 Handshaking() const;
    void setHandshaking(qint32 handshaking);

    void ReadProperties(const QVariantMap &bag) override;
    QVariantMap WriteProperties() const override;

protected:
    // `defaultSettings`: the Settings of a property bag without them.
    SerialLinkControl(LinkDebugLog &debugLog, const QString &defaultSettings, QObject *parent = nullptr);

    QSerialPort &serial() { return m_serial; }
    const QSerialPort &serial() const { return m_serial; }
    // What the port received and the link has not consumed yet.
    QByteArray &receiveBuffer() { return m_receiveBuffer; }
    const QByteArray &receiveBuffer() const { return m_receiveBuffer; }

    // Opens the port on devicePath(), closing it first when it is open;
    // throws LinkFailure when it cannot be opened.
    void openSerialPort();
    // Why the port failed: what made it go away since it was opened, else its
    // last error.
    QString failureText() const;
    // False when the port is closed or took not all of the bytes.
    bool write(const QByteArray &bytes);

    // The start of a query or of a read of the next answer: no failure pending
    // and no time-out yet. False, with the failure pending, when the port is
    // closed: an unplugged line must not pass for a test set without a value.
    bool startQuery();
    // A query that failed: the failure is pending, the answer empty.
    QString failQuery();
    // Whether the last query ran out of time (quietly, while opening, too).
    bool lastQueryTimedOut() const { return m_lastQueryTimedOut; }
    void setLastQueryTimedOut(bool timedOut) { m_lastQueryTimedOut = timedOut; }
    void closeTransport() override;
    // An opening that the host stopped (stopRequested) is given up: the port
    // is closed again rather than left half set up. False without a stop.
    bool closeIfStopped();

    // Runs the port without flow control until releaseFlowControl(); meanwhile
    // Handshaking reads and takes the host's choice, which the port gets then.
    void holdFlowControl();
    void releaseFlowControl();

private:
    // A refused setting is reported without touching the instrument.
    void refuse(const QString &text);

    QSerialPort m_serial;
    QByteArray m_receiveBuffer;
    QString m_portDevice;
    QString m_defaultSettings;
    bool m_lastQueryTimedOut = false;
    QString m_portLost;     // why the port went away since it was opened
    quint64 m_openings = 0; // how often the port was opened
    // While the flow control is held: the one the port returns to.
    std::optional<QSerialPort::FlowControl> m_heldFlow;
};

} // namespace vesk
