#include "Orvel/testprogram/ui/LinkSettings.h"

#include <QTest>

using namespace vesk;
using Option = LinkSettings::Option;
using Link = LinkSettings::Link;

Q_DECLARE_METATYPE(LinkSettings::Option)
Q_DECLARE_METATYPE(LinkSettings::Link)

class tst_LinkSettings : public QObject {
    Q_OBJECT
private slots:
    void showLinkFields_data()
    {
        QTest::addColumn<Option>("chosen");
        QTest::addColumn<bool>("ombusInst");
        QTest::addColumn<QString>("instType");
        QTest::addColumn<Link>("active");
        QTest::addColumn<bool>("selectPlinket");
        QTest::addColumn<bool>("ombusPortShown");
        QTest::addColumn<bool>("addressShown");
        QTest::addColumn<bool>("baudFlowEnabled");
        QTest::addColumn<int>("caption");
        QTest::newRow("bus card") << Option::Ombus << true << "ZR7361" << Link::OmbusDirect << false << true
                                  << true << false << 10641;
        QTest::newRow("bus card, 4517: baud and flow still off")
            << Option::Ombus << true << "ZR4517" << Link::OmbusDirect << false << true << true << false
            << 10641;
        QTest::newRow("converter") << Option::Serial << true << "ZR7361" << Link::OmbusSerial << false
                                   << false << true << true << 10642;
        QTest::newRow("no option chosen: converter") << Option::None << true << "ZR7361" << Link::OmbusSerial
                                                     << false << false << true << true << 10642;
        QTest::newRow("direct line") << Option::Plinket << true << "ZR7361" << Link::Plinket << false << false
                                     << false << true << 10642;
        QTest::newRow("direct line, 4517 in any case")
            << Option::Plinket << true << "zr4517a" << Link::Plinket << false << false << false << false
            << 10642;
        QTest::newRow("no bus instrument, bus card chosen")
            << Option::Ombus << false << "ZR7361" << Link::Plinket << true << false << false << true << 10642;
        QTest::newRow("no bus instrument, converter chosen")
            << Option::Serial << false << "ZR7361" << Link::Plinket << true << false << false << true
            << 10642;
        QTest::newRow("no bus instrument, direct line")
            << Option::Plinket << false << "" << Link::Plinket << false << false << false << true << 10642;
    }
    void showLinkFields()
    {
        QFETCH(Option, chosen);
        QFETCH(bool, ombusInst);
        QFETCH(QString, instType);
        const auto fields = LinkSettings::ShowLinkFields(chosen, ombusInst, instType);
        QTEST(fields.active, "active");
        QTEST(fields.selectPlinket, "selectPlinket");
        QTEST(fields.ombusPortShown, "ombusPortShown");
        QTEST(fields.addressShown, "addressShown");
        QTEST(fields.baudFlowEnabled, "baudFlowEnabled");
        QTEST(fields.portCaption, "caption");
    }

    void flowCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("none") << "None" << 0;
        QTest::newRow("xon/xoff") << "Xon/Xoff" << 1;
        QTest::newRow("rts") << "RTS" << 2;
        QTest::newRow("both") << "RTS Xon/Xoff" << 3;
        QTest::newRow("other case is no match") << "rts" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void flowCode()
    {
        QFETCH(QString, text);
        QTEST(LinkSettings::flowCode(text), "code");
    }

    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("address -1 kept") << "-1" << -1;
        QTest::newRow("address") << "14" << 14;
        QTest::newRow("port with its device") << "3 (ttyUSB0)" << 3;
        QTest::newRow("half to even") << "2.5" << 2;
        QTest::newRow("no number") << "" << 0;
        QTest::newRow("beyond 16 bits") << "99999" << 32767;
    }
    void wholeNumber()
    {
        QFETCH(QString, text);
        QTEST(int(LinkSettings::wholeNumber(text)), "value");
    }

    void settingsText()
    {
        LinkSettings::Panel panel;
        panel.baudText = QStringLiteral("19200");
        QCOMPARE(LinkSettings::settingsText(panel), QStringLiteral("19200,n,8,1"));
        panel.instType = QStringLiteral("ZR4517");
        QCOMPARE(LinkSettings::settingsText(panel), QStringLiteral("9600,n,8,1"));
    }

    void portListKeepsItsPositions()
    {
        // With no port on the machine the positions still stand for ports 1 to 5.
        const auto none = LinkSettings::serialPortEntries({}, 5);
        QCOMPARE(none.size(), 5);
        QCOMPARE(none.first().text, QStringLiteral("1"));
        QCOMPARE(none.last().text, QStringLiteral("5"));
        QVERIFY(none.first().device.isEmpty());
    }

    // A saved serial port (position from 0 and the device it stood for)
    // against the list of this start: where it lands, and whether the
    // operator is told.
    void savedSerialPortKeepsItsDevice_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("told"); // a part of the notice; empty: none
        QTest::newRow("same device at its place") << 1 << "/dev/ttyUSB0" << 1 << "";
        QTest::newRow("a place beyond the fifth") << 6 << "/dev/ttyUSB5" << 6 << "";
        // Saved so for a place the machine had no device for, and by older settings.
        QTest::newRow("no device saved") << 4 << "" << 4 << "";
        QTest::newRow("device moved") << 1 << "/dev/ttyUSB1" << 2 << "is now port 3 (ttyUSB1)";
        QTest::newRow("device moved beyond the list's end")
            << 9 << "/dev/ttyUSB5" << 6 << "is now port 7 (ttyUSB5)";
        QTest::newRow("device gone") << 1 << "/dev/ttyACM0" << 1
                                     << "/dev/ttyACM0, is not on this machine; port 2 (ttyUSB0)";
        QTest::newRow("device gone, place gone") << 9 << "/dev/ttyACM0" << 0 << "port 1 (ttyS0) is chosen";
        QTest::newRow("place gone, no device")
            << 9 << "" << 0 << "(position 10) is not in this machine's list";
    }
    void savedSerialPortKeepsItsDevice()
    {
        QFETCH(int, position);
        QFETCH(QString, device);
        QFETCH(QString, told);
        // ttyS0, ttyUSB0 .. ttyUSB5: seven ports of the machine, listed in that order.
        QList<LinkSettings::PortEntry> entries{{QStringLiteral("1 (ttyS0)"), QStringLiteral("/dev/ttyS0")}};
        for (int k = 0; k < 6; ++k)
            entries.append(
                {QStringLiteral("%1 (ttyUSB%2)").arg(k + 2).arg(k), QStringLiteral("/dev/ttyUSB%1").arg(k)});
        entries[4].device.clear(); // a position the machine has no device for
        const LinkSettings::PortChoice choice = LinkSettings::chooseSerialPort(entries, position, device);
        QTEST(choice.position, "chosen");
        QVERIFY2(told.isEmpty() ? choice.notice.isEmpty() : choice.notice.contains(told),
                 qPrintable(choice.notice));
    }
};

QTEST_GUILESS_MAIN(tst_LinkSettings)
#include "tst_LinkSettings.moc"
