#include "LinkSettings.h"

#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "common/NumberText.h"

#include <QCollator>
#include <QCoreApplication>
#include <QSerialPortInfo>
#include <algorithm>
#include <limits>

namespace vesk {

LinkSettings::Fields LinkSettings::ShowLinkFields(Option chosen, bool ombusInst, const QString &instType)
{
    Fields fields;
    if (ombusInst && chosen == Option::Ombus) {
        fields.active = Link::OmbusDirect;
        fields.portCaption = GpibPortCaption;
        fields.ombusPortShown = true;
        fields.baudFlowEnabled = false;
        fields.addressShown = true;
        return fields;
    }
    if (chosen == Option::Plinket || !ombusInst) {
        // Without a bus instrument only the direct serial line is possible.
        fields.selectPlinket = chosen != Option::Plinket;
        fields.active = Link::Plinket;
        fields.addressShown = false;
    } else {
        fields.active = Link::OmbusSerial;
        fields.addressShown = true;
    }
    fields.portCaption = SerialPortCaption;
    fields.ombusPortShown = false;
    fields.baudFlowEnabled = !isFixedLineInstrument(instType);
    return fields;
}

bool LinkSettings::isFixedLineInstrument(const QString &instType)
{
    return instType.contains(QLatin1String("4517"), Qt::CaseInsensitive);
}

int LinkSettings::flowCode(const QString &flowText)
{
    static const QString texts[] = {QStringLiteral("None"), QStringLiteral("Xon/Xoff"), QStringLiteral("RTS"),
                                    QStringLiteral("RTS Xon/Xoff")};
    for (int code = 0; code < 4; ++code)
        if (flowText == texts[code])
            return code;
    return -1;
}

QString LinkSettings::settingsText(const Panel &panel)
{
    const QString baud = isFixedLineInstrument(panel.instType) ? QStringLiteral("9600") : panel.baudText;
    return baud + QStringLiteral(",n,8,1");
}

qint16 LinkSettings::wholeNumber(const QString &text)
{
    const double value = num::RoundHalfEven(num::Val(text));
    return qint16(std::clamp(value, double(std::numeric_limits<qint16>::min()),
                             double(std::numeric_limits<qint16>::max())));
}

void LinkSettings::ApplyLinkSettings(const Panel &panel, OmbusSerial &ombusSerial, Plinket &plinket,
                                     ZR730XK &ombusDirect)
{
    const int flow = flowCode(panel.flowText);
    const bool fixedLine = isFixedLineInstrument(panel.instType);
    const QString settings = settingsText(panel);
    const qint16 address = wholeNumber(panel.addressText);
    const qint16 serialPort = wholeNumber(panel.serialPortText);

    // A flow text outside the four leaves the handshaking as it was.
    if (flow >= 0) {
        ombusSerial.setHandshaking(flow);
        plinket.setHandshaking(flow);
    }
    if (fixedLine)
        plinket.setHandshaking(2);
    ombusSerial.setSettings(settings);
    plinket.setSettings(settings);
    // The converter sits on the PC's serial port, so it takes the serial port number.
    ombusSerial.setInstrumentAddress(address);
    ombusSerial.setPortNumber(serialPort);
    ombusSerial.setPortDevice(panel.serialPortDevice);
    plinket.setSerialPort(serialPort);
    plinket.setPortDevice(panel.serialPortDevice);
    ombusSerial.setEnableDebugInfo(panel.debug);
    plinket.setEnableDebugInfo(panel.debug);

    ombusDirect.setInstrumentAddress(address);
    ombusDirect.setPortNumber(wholeNumber(panel.ombusPortText));
    ombusDirect.setEnableDebugInfo(panel.debug);
}

QList<LinkSettings::PortEntry> LinkSettings::serialPortEntries(const QList<QSerialPortInfo> &ports,
                                                               int minimumEntries)
{
    // ttyS2 before ttyS10: numbers within the names count as numbers.
    QCollator order;
    order.setNumericMode(true);
    QList<QSerialPortInfo> sorted = ports;
    std::sort(sorted.begin(), sorted.end(), [&order](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        return order.compare(a.systemLocation(), b.systemLocation()) < 0;
    });
    QList<PortEntry> entries;
    const int count = std::max(minimumEntries, int(sorted.size()));
    for (int k = 1; k <= count; ++k) {
        if (k <= sorted.size()) {
            const QSerialPortInfo &port = sorted[k - 1];
            entries.append({QStringLiteral("%1 (%2)").arg(k).arg(port.portName()), port.systemLocation()});
        } else {
            entries.append({QString::number(k), QString()});
        }
    }
    return entries;
}

LinkSettings::PortChoice LinkSettings::chooseSerialPort(const QList<PortEntry> &entries, int savedPosition,
                                                        const QString &savedDevice)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("LinkSettings", text); };
    const bool listed = savedPosition >= 0 && savedPosition < entries.size();
    const QString first = entries.isEmpty() ? QStringLiteral("1") : entries.first().text;
    if (savedDevice.isEmpty()) {
        if (listed)
            return {savedPosition, QString()};
        return {0, tr("The serial port saved for the instrument link (position %1) is not in this "
                      "machine's list; port %2 is chosen instead. Check the port on the Configuration "
                      "tab before a run.")
                       .arg(savedPosition + 1)
                       .arg(first)};
    }
    if (listed && entries.at(savedPosition).device == savedDevice)
        return {savedPosition, QString()};
    for (int k = 0; k < entries.size(); ++k)
        if (entries.at(k).device == savedDevice)
            return {k, tr("The serial port saved for the instrument link, %1, is now port %2 of this "
                          "machine's list; the link uses it there.")
                           .arg(savedDevice, entries.at(k).text)};
    return {listed ? savedPosition : 0,
            tr("The serial port saved for the instrument link, %1, is not on this machine; port %2 is "
               "chosen instead. Check the port on the Configuration tab before a run.")
                .arg(savedDevice, listed ? entries.at(savedPosition).text : first)};
}

} // namespace vesk
