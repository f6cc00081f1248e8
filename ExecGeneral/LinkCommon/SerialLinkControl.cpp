#include "SerialLinkControl.h"

#include "SerialLineSettings.h"

#include <algorithm>

namespace vesk {

SerialLinkControl::SerialLinkControl(LinkDebugLog &debugLog, const QString &defaultSettings, QObject *parent)
    : LinkControl(debugLog, parent), m_defaultSettings(defaultSettings)
{
    connect(&m_serial, &QSerialPort::readyRead, this, [this] { m_receiveBuffer += m_serial.readAll(); });
    connect(&m_serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ReadError && error != QSerialPort::WriteError &&
            error != QSerialPort::ResourceError)
            return;
        if (m_portLost.isEmpty())
            m_portLost = m_serial.errorString();
        // Not a port that an opening made since.
        const quint64 opening = m_openings;
        QMetaObject::invokeMethod(
            this,
            [this, opening] {
                if (m_openings == opening && m_serial.isOpen())
                    m_serial.close();
            },
            Qt::QueuedConnection);
    });
}

SerialLinkControl::~SerialLinkControl()
{
    if (m_serial.isOpen())
        m_serial.close();
}

QString SerialLinkControl::devicePath() const
{
    if (!m_portDevice.isEmpty())
        return m_portDevice;
    return QStringLiteral("/dev/ttyS%1").arg(std::max(0, int(portNumber()) - 1));
}

// ---------------------------------------------------------------- properties

QString SerialLinkControl::Settings() const { return SerialLineSettings::of(m_serial).toString(); }

void SerialLinkControl::setSettings(const QString &settings)
{
    const auto parsed = SerialLineSettings::parse(settings);
    if (!parsed) {
        refuse(QStringLiteral("Settings '") + visible(settings) +
               QStringLiteral("' is not a valid serial setting (baud,parity,data,stop)."));
        return;
    }
    const SerialLineSettings previous = SerialLineSettings::of(m_serial);
    if (!parsed->applyTo(m_serial)) {
        const QString reason = m_serial.errorString();
        previous.applyTo(m_serial);
        refuse(QStringLiteral("Settings '") + settings +
               QStringLiteral("' cannot be used on this serial port: ") + reason);
        return;
    }
    emit propertyChanged(QStringLiteral("Settings"));
}

qint32 SerialLinkControl::Handshaking() const
{
    return SerialLineSettings::handshaking(m_heldFlow.value_or(m_serial.flowControl()));
}

void SerialLinkControl::setHandshaking(qint32 handshaking)
{
    const auto flow = SerialLineSettings::flowControl(handshaking);
    if (!flow) {
        refuse(QStringLiteral("Handshaking %1 is not supported by this serial port.").arg(handshaking));
        return;
    }
    if (m_heldFlow) {
        // The port runs without flow control for now; it takes the host's
        // choice when the hold ends.
        m_heldFlow = *flow;
        emit propertyChanged(QStringLiteral("Handshaking"));
        return;
    }
    if (!m_serial.setFlowControl(*flow)) {
        refuse(QStringLiteral("Handshaking %1 cannot be used on this serial port: ").arg(handshaking) +
               m_serial.errorString());
        return;
    }
    emit propertyChanged(QStringLiteral("Handshaking"));
}

void SerialLinkControl::ReadProperties(const QVariantMap &bag)
{
    LinkControl::ReadProperties(bag);
    setSettings(bag.value(QStringLiteral("Settings"), m_defaultSettings).toString());
    setHandshaking(bag.value(QStringLiteral("Handshaking"), 2).toInt());
}

QVariantMap SerialLinkControl::WriteProperties() const
{
    QVariantMap bag = LinkControl::WriteProperties();
    bag.insert(QStringLiteral("Settings"), Settings());
    bag.insert(QStringLiteral("Handshaking"), Handshaking());
    return bag;
}

void SerialLinkControl::refuse(const QString &text)
{
    setErrorMessage(text);
    emit Error(text);
}

// ---------------------------------------------------------------- port

void SerialLinkControl::openSerialPort()
{
    if (m_serial.isOpen())
        m_serial.close();
    m_serial.setPortName(devicePath());
    m_portLost.clear();
    ++m_openings;
    if (!m_serial.open(QIODevice::ReadWrite))
        throw LinkFailure{m_serial.errorString()};
    m_receiveBuffer.clear();
}

QString SerialLinkControl::failureText() const
{
    return m_portLost.isEmpty() ? m_serial.errorString() : m_portLost;
}

bool SerialLinkControl::write(const QByteArray &bytes)
{
    if (!m_serial.isOpen())
        return false;
    if (m_serial.write(bytes) != bytes.size())
        return false;
    m_serial.flush();
    return true;
}

bool SerialLinkControl::startQuery()
{
    clearPendingError();
    m_lastQueryTimedOut = false;
    if (m_serial.isOpen())
        return true;
    failQuery();
    return false;
}

QString SerialLinkControl::failQuery()
{
    setPendingError(-1, QStringLiteral("Query of serial information failed."));
    return QString();
}

void SerialLinkControl::closeTransport()
{
    if (m_serial.isOpen())
        m_serial.close();
}

bool SerialLinkControl::closeIfStopped()
{
    if (!stopRequested())
        return false;
    closeTransport();
    setPortOpened(false);
    return true;
}

void SerialLinkControl::holdFlowControl()
{
    m_heldFlow = m_serial.flowControl();
    m_serial.setFlowControl(QSerialPort::NoFlowControl);
}

void SerialLinkControl::releaseFlowControl()
{
    if (!m_heldFlow)
        return;
    m_serial.setFlowControl(*m_heldFlow);
    m_heldFlow.reset();
}

} // namespace vesk
