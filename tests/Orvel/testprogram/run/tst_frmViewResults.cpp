#include "RunTestFixtures.h"

#include "Orvel/testprogram/run/widgets/frmViewResults.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;

namespace {
// How the operator acts on the window.
enum class Close { Key, MouseOnWindow, ClickOnResult, ClickOnPrompt };
} // namespace

Q_DECLARE_METATYPE(Close)

class tst_frmViewResults : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_bannerShown = VbFalse;
        m_closingDown = VbFalse;
        m_maximizeRuleCalls = 0;
        m_frameMaximized = VbFalse;
        m_frame = std::make_unique<QMainWindow>();
        m_area = new QMdiArea;
        m_frame->setCentralWidget(m_area);
        m_mainForm = new QWidget;
        m_area->addSubWindow(m_mainForm)->showMaximized();
        m_frame->setGeometry(100, 80, 800, 600);
        m_frame->show();
        m_window = makeWindow(catalogueText);
    }

    void cleanup() { m_frame.reset(); }

    void banner_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        QTest::newRow("passed") << true << QColor(0, 0xC0, 0) << "TEST PASSED";
        QTest::newRow("failed") << false << QColor(0xC0, 0, 0) << "TEST FAILED";
    }

    void banner()
    {
        QFETCH(bool, passed);
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        m_window->showBanner(passed);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->isMaximized());
        QCOMPARE(m_area->activeSubWindow(), m_window);
        QCOMPARE(m_bannerShown, VbTrue);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VeSK Test Results"));
        QCOMPARE(m_window->widget()->palette().color(QPalette::Window), colour);
        QCOMPARE(label("lblResults")->text(), text);
        QCOMPARE(label("lblClick")->text(), QStringLiteral("Click to Continue"));
        QVERIFY(label("lblResults")->isVisible());
        QVERIFY(label("lblClick")->isVisible());
    }

    void bannerClosesOnAnyKeyOrClick_data()
    {
        QTest::addColumn<Close>("how");
        QTest::newRow("key") << Close::Key;
        QTest::newRow("mouse on the window") << Close::MouseOnWindow;
        QTest::newRow("click on the result") << Close::ClickOnResult;
        QTest::newRow("click on the prompt") << Close::ClickOnPrompt;
    }

    void bannerClosesOnAnyKeyOrClick()
    {
        QFETCH(Close, how);
        const QRect frameBefore = m_frame->geometry();
        m_window->showBanner(false);
        close(how);
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->isLoaded());
        QCOMPARE(m_bannerShown, VbFalse);
        QCOMPARE(m_window->widget()->palette().color(QPalette::Window), QPalette().color(QPalette::Window));
        QVERIFY(label("lblResults")->isHidden());
        QVERIFY(label("lblClick")->isHidden());
        QCOMPARE(m_frame->geometry(), frameBefore);
        QCOMPARE(m_maximizeRuleCalls, 0);
    }

    // Restored with its own button, the banner stands whole in the area, and
    // its title bar stays the title bar's: a press there leaves it up.
    void theRestoredBannerKeepsItsTitleBar()
    {
        m_window->showBanner(false);
        m_window->showNormal();
        QVERIFY(m_area->viewport()->rect().contains(m_window->geometry()));
        QVERIFY(m_window->widget()->width() >= label("lblResults")->sizeHint().width());

        const QPoint titleBar(m_window->width() / 2, m_window->widget()->geometry().top() / 2);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, titleBar);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->isLoaded());
        QTest::mouseClick(label("lblResults"), Qt::LeftButton);
        QVERIFY(!m_window->isLoaded());
    }

    void previewIgnoresKeysAndClicks_data() { bannerClosesOnAnyKeyOrClick_data(); }

    void previewIgnoresKeysAndClicks()
    {
        QFETCH(Close, how);
        auto *preview = new QWidget;
        m_window->hostPreview(preview);
        close(how);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_bannerShown, VbTrue);
        QCOMPARE(m_window->hostedPreview(), preview);
    }

    // Closing the preview gives the frame back as it was kept: a normal frame
    // at its place and size, whatever was done to it meanwhile; a maximised
    // one maximised.
    void closingThePreviewRestoresTheFrame_data()
    {
        QTest::addColumn<bool>("afterBanner");
        QTest::addColumn<bool>("keptMaximised");
        QTest::newRow("fresh window") << false << false;
        QTest::newRow("over a banner still up") << true << false;
        QTest::newRow("kept maximised") << false << true;
    }

    void closingThePreviewRestoresTheFrame()
    {
        QFETCH(bool, afterBanner);
        QFETCH(bool, keptMaximised);
        if (afterBanner)
            m_window->showBanner(true);
        m_frameLeft = 10 * 15;
        m_frameTop = 20 * 15;
        m_frameWidth = 500 * 15;
        m_frameHeight = 400 * 15;
        m_frameMaximized = keptMaximised ? VbTrue : VbFalse;
        m_mainForm->hide();
        m_frame->showMaximized();
        QPointer<QWidget> preview = new QWidget;
        m_window->hostPreview(preview);
        QTest::keyClick(m_window->widget(), Qt::Key_Space);
        QVERIFY(m_window->isVisible());

        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_bannerShown, VbFalse);
        QCOMPARE(m_frame->isMaximized(), keptMaximised);
        if (!keptMaximised) {
            QCOMPARE(m_frame->pos(), QPoint(10, 20));
            QCOMPARE(m_frame->size(), QSize(500, 400));
        }
        QVERIFY(!m_mainForm->isHidden());
        QCOMPARE(m_maximizeRuleCalls, 1);
        QVERIFY(preview.isNull());
    }

    void previewFillsTheWindow()
    {
        auto *preview = new QWidget;
        m_window->hostPreview(preview);
        m_frame->resize(900, 700);
        QTRY_COMPARE(preview->geometry(), m_window->widget()->rect());
    }

    void unloadWhileClosingDownOnlyClearsTheFlag_data()
    {
        QTest::addColumn<bool>("banner");
        QTest::newRow("banner") << true;
        QTest::newRow("preview") << false;
    }

    void unloadWhileClosingDownOnlyClearsTheFlag()
    {
        QFETCH(bool, banner);
        const QRect frameBefore = m_frame->geometry();
        m_mainForm->hide();
        if (banner)
            m_window->showBanner(true);
        else
            m_window->hostPreview(new QWidget);
        m_closingDown = VbTrue;
        m_window->unload();
        QCOMPARE(m_bannerShown, VbFalse);
        QCOMPARE(label("lblClick")->isHidden(), !banner);
        if (banner)
            QCOMPARE(m_window->widget()->palette().color(QPalette::Window), QColor(0, 0xC0, 0));
        QCOMPARE(m_frame->geometry(), frameBefore);
        QVERIFY(m_mainForm->isHidden());
        QCOMPARE(m_maximizeRuleCalls, 0);
    }

    void catalogueFonts_data()
    {
        QTest::addColumn<bool>("korean");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("clickSize");
        QTest::addColumn<int>("resultsSize");
        QTest::newRow("shipped catalogue") << false << "MS Sans Serif" << 12 << 24;
        QTest::newRow("language 1042") << true << "Gulim" << 24 << 12;
    }

    void catalogueFonts()
    {
        QFETCH(bool, korean);
        QFETCH(QString, family);
        QFETCH(int, clickSize);
        QFETCH(int, resultsSize);
        delete m_window;
        m_window = makeWindow(korean ? koreanCatalogueText : catalogueText);
        m_window->load();
        QCOMPARE(label("lblClick")->font().family(), family);
        QCOMPARE(label("lblClick")->font().pointSize(), clickSize);
        QCOMPARE(label("lblResults")->font().family(), family);
        QCOMPARE(label("lblResults")->font().pointSize(), resultsSize);
    }

private:
    frmViewResults *makeWindow(CatalogueText catalogue)
    {
        return new frmViewResults(m_area, std::move(catalogue),
                                  BannerRunState{m_bannerShown, m_closingDown, m_frameTop, m_frameLeft,
                                                 m_frameWidth, m_frameHeight, m_frameMaximized},
                                  m_frame.get(), m_mainForm, [this] { ++m_maximizeRuleCalls; });
    }

    QLabel *label(const char *name) const { return m_window->findChild<QLabel *>(QLatin1String(name)); }

    void close(Close how)
    {
        switch (how) {
        case Close::Key: QTest::keyClick(m_window->widget(), Qt::Key_Space); break;
        case Close::MouseOnWindow: QTest::mouseClick(m_window->widget(), Qt::RightButton); break;
        case Close::ClickOnResult: QTest::mouseClick(label("lblResults"), Qt::LeftButton); break;
        case Close::ClickOnPrompt: QTest::mouseClick(label("lblClick"), Qt::LeftButton); break;
        }
    }

    VbBool m_bannerShown = VbFalse;
    VbBool m_closingDown = VbFalse;
    qint32 m_frameTop = 0;
    qint32 m_frameLeft = 0;
    qint32 m_frameWidth = 0;
    qint32 m_frameHeight = 0;
    VbBool m_frameMaximized = VbFalse;
    int m_maximizeRuleCalls = 0;
    std::unique_ptr<QMainWindow> m_frame;
    QMdiArea *m_area = nullptr;
    QWidget *m_mainForm = nullptr;
    frmViewResults *m_window = nullptr;
};

QTEST_MAIN(tst_frmViewResults)
#include "tst_frmViewResults.moc"
