/*
 * Tests PrintInfo against two fakes: FakeRichText stands for the main window's text box and
 * FakeInfoWindow for the separate instruction window. Each fake records its text, rich flag, font,
 * shown state and counts. NewTextBox replaces the box's text with plain text after a line break,
 * NewTextForm places and fills the window once in rich text, LoadFile puts a file into the box as
 * rich text, and CloseInfo and setVisible unload the window. Without a box or window bound, the
 * members raise ObjectNotSet.
 */
#include "DisplayFakes.h"

#include "RunTestFixtures.h"

#include "Orvel/testprogram/run/DisplayErrors.h"
#include "Orvel/testprogram/run/PrintInfo.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;

class tst_PrintInfo : public QObject {
    Q_OBJECT

private slots:
    // Fresh fakes and a fresh PrintInfo for each test, so counts such as refreshes, placements and
    // unloads start at zero.
    void init()
    {
        m_box = FakeRichText();
        m_window = FakeInfoWindow();
        m_info = std::make_unique<PrintInfo>(catalogueText);
        m_info->setTextBox(&m_box);
        m_info->setTextForm(&m_window);
    }

    // Each call replaces the whole text with "\r\n" plus the new text and refreshes once, so two
    // calls give "\r\nB" and two refreshes.
    void newTextBoxReplacesWithLeadingLineBreak()
    {
        m_info->NewTextBox(QStringLiteral("A"));
        m_info->NewTextBox(QStringLiteral("B"));
        QCOMPARE(m_box.text, QStringLiteral("\r\nB"));
        QVERIFY(!m_box.rich);
        QCOMPARE(m_box.fontName, QStringLiteral("System"));
        QVERIFY(m_box.shown);
        QVERIFY(m_info->Visible());
        QCOMPARE(m_box.refreshes, 2);
    }

    // Visible turns true only when NewTextBox itself shows a hidden box; a box that was already
    // shown leaves the flag false.
    void newTextBoxOnAShownBoxLeavesTheFlag()
    {
        m_box.shown = true;
        m_info->NewTextBox(QStringLiteral("A"));
        QVERIFY(!m_info->Visible());
    }

    void clearTextBoxEmptiesOnly()
    {
        m_info->NewTextBox(QStringLiteral("A"));
        m_info->ClearTextBox();
        QCOMPARE(m_box.text, QString());
        QVERIFY(m_box.shown);
    }

    // The window is offset to (4000, 1800), given its heading and caption, and has its exit button
    // hidden. The text goes in as rich text in the System font.
    void newTextFormOpensInInstructionMode()
    {
        m_info->NewTextForm(QStringLiteral("Switch the phone on"));
        QVERIFY(m_window.isShown());
        QCOMPARE(m_window.offset, QPoint(4000, 1800));
        QCOMPARE(m_window.heading, QStringLiteral("Perform the following instructions:"));
        QCOMPARE(m_window.caption, QStringLiteral("VeSK Operator Instructions"));
        QVERIFY(!m_window.exitShown);
        QCOMPARE(m_window.box.text, QStringLiteral("Switch the phone on"));
        QVERIFY(m_window.box.rich);
        QCOMPARE(m_window.box.fontName, QStringLiteral("System"));
        QVERIFY(m_info->Visible());
        QVERIFY(!m_box.shown); // the main window's box is not touched
    }

    // The second call keeps a caption and heading changed in between, does not place the window
    // again, and over both calls refreshes its box once.
    void newTextFormTwiceOnlyReplacesTheText()
    {
        m_info->NewTextForm(QStringLiteral("first"));
        m_window.caption = QStringLiteral("kept");
        m_window.heading = QStringLiteral("kept too");
        m_info->NewTextForm(QStringLiteral("second"));
        QCOMPARE(m_window.box.text, QStringLiteral("second"));
        QCOMPARE(m_window.placements, 1);
        QCOMPARE(m_window.caption, QStringLiteral("kept"));
        QCOMPARE(m_window.heading, QStringLiteral("kept too"));
        QCOMPARE(m_window.box.refreshes, 1);
    }

    void loadFileShowsTheBox()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hint.rtf"));
        // The two bytes are é in UTF-8 and are read as that single character.
        QVERIFY(writeFile(path, "{\\rtf1 Caf\xc3\xa9}"));

        m_info->LoadFile(path);
        QCOMPARE(m_box.text, QStringLiteral("{\\rtf1 Caf\u00e9}"));
        QVERIFY(m_box.rich);
        QVERIFY(m_box.shown);
        QVERIFY(m_info->Visible());
    }

    // A lone 0xE9 byte is not valid UTF-8, and it is read as é from the single-byte Windows code
    // page.
    void loadFileReadsOldWindowsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.txt"));
        QVERIFY(writeFile(path, "Caf\xe9"));

        m_info->LoadFile(path);
        QCOMPARE(m_box.text, QStringLiteral("Caf\u00e9"));
    }

    // A missing file raises FileNotFound naming the path, before the box's text, shown state or
    // Visible are touched.
    void loadFileOfAMissingFileChangesNothing()
    {
        m_box.text = QStringLiteral("before");
        try {
            m_info->LoadFile(QStringLiteral("/nonexistent/hint.rtf"));
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), DisplayErrors::FileNotFound);
            QVERIFY(error.description().contains(QStringLiteral("/nonexistent/hint.rtf")));
        }
        QCOMPARE(m_box.text, QStringLiteral("before"));
        QVERIFY(!m_box.shown);
        QVERIFY(!m_info->Visible());
    }

    // CloseInfo empties and hides the box and unloads the window.
    void closeInfoEmptiesHidesAndUnloads()
    {
        m_info->NewTextBox(QStringLiteral("A"));
        m_info->NewTextForm(QStringLiteral("B"));
        m_info->CloseInfo();
        QVERIFY(!m_window.loaded);
        QCOMPARE(m_box.text, QString());
        QVERIFY(!m_box.shown);
        QVERIFY(!m_info->Visible());
    }

    void visibleSetsTheBoxAndUnloadsTheWindow_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("True") << true;
        QTest::newRow("False") << false;
    }

    // The box starts in the opposite state, so the compare shows that setVisible set it. The
    // window is unloaded once for either value.
    void visibleSetsTheBoxAndUnloadsTheWindow()
    {
        QFETCH(bool, visible);
        m_box.shown = !visible;
        m_info->NewTextForm(QStringLiteral("B"));
        m_info->setVisible(visible);
        QCOMPARE(m_box.shown, visible);
        QCOMPARE(m_info->Visible(), visible);
        QVERIFY(!m_window.loaded);
        QCOMPARE(m_window.unloads, 1);
    }

    void unboundMembersRaise_data()
    {
        QTest::addColumn<int>("member");
        QTest::newRow("NewTextBox") << 0;
        QTest::newRow("NewTextForm") << 1;
        QTest::newRow("CloseInfo") << 2;
    }

    // The index picks the member under test, and an unbound PrintInfo has neither a box nor a
    // window.
    void unboundMembersRaise()
    {
        QFETCH(int, member);
        PrintInfo unbound(catalogueText);
        try {
            switch (member) {
            case 0: unbound.NewTextBox(QStringLiteral("A")); break;
            case 1: unbound.NewTextForm(QStringLiteral("A")); break;
            default: unbound.CloseInfo(); break;
            }
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), DisplayErrors::ObjectNotSet);
        }
    }

private:
    FakeRichText m_box;
    FakeInfoWindow m_window;
    std::unique_ptr<PrintInfo> m_info;
};

QTEST_GUILESS_MAIN(tst_PrintInfo)
#include "tst_PrintInfo.moc"
