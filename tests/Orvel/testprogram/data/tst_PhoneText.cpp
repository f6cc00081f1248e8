#include "Orvel/testprogram/data/PhoneText.h"

#include <QTest>

using namespace vesk;

class TestPhoneText : public QObject {
    Q_OBJECT

private slots:
    void byTechnology_data()
    {
        QTest::addColumn<QString>("testApp");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("CDMA") << "CDMA"
                              << "text 11101"
                              << "text 11201";
        QTest::newRow("GSM") << "GSM"
                             << "text 11102"
                             << "text 11202";
        QTest::newRow("TDMA") << "TDMA"
                              << "text 11103"
                              << "text 11203";
        QTest::newRow("exact word only") << "cdma"
                                         << ""
                                         << "";
        QTest::newRow("other") << "AMPS"
                               << ""
                               << "";
        QTest::newRow("none") << ""
                              << ""
                              << "";
    }
    void byTechnology()
    {
        QFETCH(QString, testApp);
        QFETCH(QString, mask);
        QFETCH(QString, emptyText);
        const CatalogueText catalogue = [](int id) { return QStringLiteral("text %1").arg(id); };
        QCOMPARE(PhoneText::Mask(testApp, catalogue), mask);
        QCOMPARE(PhoneText::EmptyText(testApp, catalogue), emptyText);
    }

    void fits_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        const QString us = QStringLiteral("(###) ###-####");
        QTest::newRow("US empty text") << us << "(___) ___-____" << true;
        QTest::newRow("US full") << us << "(555) 123-4567" << true;
        QTest::newRow("US part") << us << "(555) 12_-____" << true;
        QTest::newRow("US digits only") << us << "5551234567" << false;
        QTest::newRow("US one short") << us << "(555) 123-456" << false;
        QTest::newRow("US one long") << us << "(555) 123-45678" << false;
        QTest::newRow("US letter") << us << "(555) 12A-4567" << false;
        QTest::newRow("US blank in digit") << us << "(555) 12 -4567" << false;
        QTest::newRow("US wrong literal") << us << "[555] 123-4567" << false;
        QTest::newRow("US empty") << us << "" << false;
        QTest::newRow("GSM text on US mask") << us << "_______________" << false;
        const QString gsm = QStringLiteral("###############");
        QTest::newRow("GSM empty text") << gsm << "_______________" << true;
        QTest::newRow("GSM full") << gsm << "491701234567890" << true;
        QTest::newRow("US text on GSM mask") << gsm << "(___) ___-____" << false;
        QTest::newRow("no mask takes anything") << ""
                                                << "anything at all" << true;
        QTest::newRow("no mask takes empty") << ""
                                             << "" << true;
        QTest::newRow("optional digit blank") << "99-##"
                                              << " 1-23" << true;
        QTest::newRow("letter placeholder") << "?? #"
                                            << "ab 1" << true;
        QTest::newRow("letter placeholder digit") << "?? #"
                                                  << "a1 1" << false;
        QTest::newRow("escaped placeholder literal") << "\\##"
                                                     << "#5" << true;
        QTest::newRow("escaped placeholder not digit") << "\\##"
                                                       << "55" << false;
        QTest::newRow("case signs take no place") << ">AA<a"
                                                  << "X9y" << true;
        QTest::newRow("any character") << "&&"
                                       << "%!" << true;
    }
    void fits()
    {
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QCOMPARE(PhoneText::Fits(text, mask), fits);
    }
};

QTEST_GUILESS_MAIN(TestPhoneText)
#include "tst_PhoneText.moc"
