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
};

QTEST_GUILESS_MAIN(tst_LinkSettings)
#include "tst_LinkSettings.moc"
