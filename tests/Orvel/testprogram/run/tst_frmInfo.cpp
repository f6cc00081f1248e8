#include "RunTestFixtures.h"

#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/widgets/frmInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;

class tst_frmInfo : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_infoShown = VbFalse;
        m_infoTop = 1500;
        m_infoLeft = 3000;
        m_frame = std::make_unique<QWidget>();
        m_frame->move(30, 20);
        m_window = std::make_unique<frmInfo>(catalogueText, InfoRunState{m_infoShown, m_infoTop, m_infoLeft},
                                             m_frame.get());
    }

    void cleanup()
    {
        m_window.reset();
        m_frame.reset();
    }

    void instructionsOpenBesideTheFrame()
    {
        PrintInfo info(catalogueText);
        info.setTextForm(m_window.get());
        info.NewTextForm(QStringLiteral("Switch the phone on"));

        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(m_infoShown, VbTrue);
        // 4000 and 1800 twips right of and below the frame's corner.
        QCOMPARE(m_window->pos(), QPoint(30 + 267, 20 + 120));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VeSK Operator Instructions"));
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblTestTitle"))->text(),
                 QStringLiteral("Perform the following instructions:"));
        QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("cmdExit"))->isHidden());
        QCOMPARE(m_window->findChild<QTextEdit *>(QStringLiteral("txtCustomerInfo"))->toPlainText(),
                 QStringLiteral("Switch the phone on"));
    }

    void secondInstructionsKeepThePlace()
    {
        PrintInfo info(catalogueText);
        info.setTextForm(m_window.get());
        info.NewTextForm(QStringLiteral("one"));
        m_window->move(5, 6);
        info.NewTextForm(QStringLiteral("{\\rtf1 \\b two}"));
        QCOMPARE(m_window->pos(), QPoint(5, 6));
        auto *text = m_window->findChild<QTextEdit *>(QStringLiteral("txtCustomerInfo"));
        QCOMPARE(text->toPlainText(), QStringLiteral("two"));
        QCOMPARE(text->document()->begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    }

    void closingInstructionsKeepsTheSavedPosition()
    {
        PrintInfo info(catalogueText);
        info.setTextForm(m_window.get());
        info.NewTextForm(QStringLiteral("one"));
        QSignalSpy unloaded(m_window.get(), &frmInfo::unloaded);
        m_window->close();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_infoShown, VbFalse);
        QCOMPARE(m_infoTop, 1500.0f);
        QCOMPARE(m_infoLeft, 3000.0f);
        QCOMPARE(unloaded.count(), 1);
    }

    void resultInformationRemembersWhereItWasClosed()
    {
        m_window->showResultInformation(QStringLiteral("R 12 Transmit power"),
                                        QStringLiteral("Customer called"));
        QCOMPARE(m_window->pos(), QPoint(200, 100));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VeSK Test Results Information"));
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblTestTitle"))->text(),
                 QStringLiteral("R 12 Transmit power"));
        auto *exit = m_window->findChild<QPushButton *>(QStringLiteral("cmdExit"));
        QVERIFY(exit->isVisible());

        // Shown again while on screen: the operator's place stays.
        m_window->move(50, 60);
        m_window->showResultInformation(QStringLiteral("R 13"), QStringLiteral("x"));
        QCOMPARE(m_window->pos(), QPoint(50, 60));

        exit->click();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_infoShown, VbFalse);
        QCOMPARE(m_infoLeft, 50.0f * 15);
        QCOMPARE(m_infoTop, 60.0f * 15);
    }

    void instructionsAfterResultInformationHideExit()
    {
        m_window->showResultInformation(QStringLiteral("R 12"), QStringLiteral("x"));
        m_window->close();
        PrintInfo info(catalogueText);
        info.setTextForm(m_window.get());
        info.NewTextForm(QStringLiteral("one"));
        QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("cmdExit"))->isHidden());
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblTestTitle"))->text(),
                 QStringLiteral("Perform the following instructions:"));
    }

    void catalogueFont_data()
    {
        QTest::addColumn<bool>("korean");
        QTest::newRow("shipped catalogue") << false;
        QTest::newRow("language 1042") << true;
    }

    void catalogueFont()
    {
        QFETCH(bool, korean);
        frmInfo window(korean ? koreanCatalogueText : catalogueText,
                       InfoRunState{m_infoShown, m_infoTop, m_infoLeft});
        const QFont designFont = window.findChild<QPushButton *>(QStringLiteral("cmdExit"))->font();
        window.showModeless();
        QCOMPARE(window.windowTitle(), QStringLiteral("VeSK Information"));
        auto *exit = window.findChild<QPushButton *>(QStringLiteral("cmdExit"));
        QCOMPARE(exit->text(), QStringLiteral("Exit"));
        const QFont font = window.findChild<QTextEdit *>(QStringLiteral("txtCustomerInfo"))->font();
        if (korean) {
            QCOMPARE(font.family(), QStringLiteral("Gulim"));
            QCOMPARE(font.pointSize(), 9);
            QCOMPARE(exit->font().family(), QStringLiteral("Gulim"));
        } else {
            QCOMPARE(exit->font(), designFont);
        }
    }

private:
    VbBool m_infoShown = VbFalse;
    float m_infoTop = 0;
    float m_infoLeft = 0;
    std::unique_ptr<QWidget> m_frame;
    std::unique_ptr<frmInfo> m_window;
};

QTEST_MAIN(tst_frmInfo)
#include "tst_frmInfo.moc"
