#pragma once

#include <QList>
#include <QSerialPortInfo>
#include <QString>

namespace vesk {

class OmbusSerial;
class Plinket;
class ZR730XK;

// The instrument-link panel of the Configuration tab: which of the three link
// controls the run uses, which of the panel's fields that link needs, and what
// each control is given from the panel.
class LinkSettings {
public:
    enum class Link { OmbusDirect, OmbusSerial, Plinket };
    // The panel's option buttons; None when no option is selected.
    enum class Option { None, Ombus, Serial, Plinket };

    static constexpr int GpibPortCaption = 10641;
    static constexpr int SerialPortCaption = 10642;

    struct Fields {
        Link active = Link::OmbusSerial;
        // The converter or the bus card was chosen for a test application
        // that allows no bus instrument: the direct serial option is selected
        // instead (and the fields are those of the direct line).
        bool selectPlinket = false;
        bool ombusPortShown = false; // cmbConfOmbusPort, else cmbConfSerPort
        bool addressShown = false;   // lblConfInstAddr, cmbConfInstAddr
        bool baudFlowEnabled = true; // cmbConfSerBaud, cmbConfSerFlow and their labels
        int portCaption = SerialPortCaption;
    };
    static Fields ShowLinkFields(Option chosen, bool ombusInst, const QString &instType);

    // A 4517 test set talks at 9600 baud with RTS handshaking only.
    static bool isFixedLineInstrument(const QString &instType);

    // The panel as shown: every value is read from a combo's displayed text.
    struct Panel {
        QString baudText;
        QString flowText;
        QString addressText;
        QString serialPortText;
        // The device that the chosen serial port stands for (empty: the
        // link's own default for the port number).
        QString serialPortDevice;
        QString ombusPortText;
        bool debug = false;
        QString instType;
    };
    // "None" 0, "Xon/Xoff" 1, "RTS" 2, "RTS Xon/Xoff" 3; -1 for any other text.
    static int flowCode(const QString &flowText);
    // "baud,n,8,1" with 9600 baud for a 4517 test set.
    static QString settingsText(const Panel &panel);
    // The 16-bit whole number a combo's text stands for (its leading number,
    // halves to the even neighbour; beyond 16 bits the nearest end).
    static qint16 wholeNumber(const QString &text);

    // Gives all three link controls the panel's values, whichever is active.
    // A value a control refuses is reported through that control's Error.
    static void ApplyLinkSettings(const Panel &panel, OmbusSerial &ombusSerial, Plinket &plinket,
                                  ZR730XK &ombusDirect);

    // The serial-port list: entry k (from 1) is the k-th port of the machine
    // in the order of their device names, shown as "k (ttyUSB0)", and carries
    // that device's path. At least `minimumEntries` entries are listed, so that a
    // stored list position keeps meaning port k on a machine with fewer ports;
    // entries beyond the machine's ports carry no device.
    struct PortEntry {
        QString text;
        QString device;
    };
    static QList<PortEntry> serialPortEntries(const QList<QSerialPortInfo> &ports, int minimumEntries);

    // Where a saved serial-port choice lands in the list: its position as
    // saved while the entry there still carries the saved device; the entry
    // that carries the device now when it moved; else the saved position (the
    // first entry when the list has no such position). Any change is told.
    struct PortChoice {
        int position = 0;
        // Empty when the saved choice stands as it was; else what the
        // operator is told.
        QString notice;
    };
    static PortChoice chooseSerialPort(const QList<PortEntry> &entries, int savedPosition,
                                       const QString &savedDevice);
};

} // namespace vesk
