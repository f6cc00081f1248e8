/*
 * Tests RichTextBox over a real QTextEdit. Through PrintInfo, a new prompt replaces the text after
 * one empty line and unhides the edit in the system's general font. setRichText turns RTF into
 * formatted text and leaves any other text as it is. init gives each test a fresh edit and a fresh
 * box around it.
 */
#include "RunTestFixtures.h"

#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/widgets/RichTextBox.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;

class tst_RichTextBox : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_edit = std::make_unique<QTextEdit>();
        m_edit->setObjectName(QStringLiteral("txtMessage"));
        m_box = std::make_unique<RichTextBox>(m_edit.get());
    }

    // The "\r\n" that NewTextBox puts in front becomes a single block break, which leaves two
    // blocks.
    void promptTextReplacesAfterAnEmptyLine()
    {
        PrintInfo info(catalogueText);
        info.setTextBox(m_box.get());
        m_edit->hide();
        info.NewTextBox(QStringLiteral("Initialising the test set"));
        info.NewTextBox(QStringLiteral("Measuring"));
        QCOMPARE(m_edit->toPlainText(), QStringLiteral("\nMeasuring"));
        QCOMPARE(m_edit->document()->blockCount(), 2);
        QVERIFY(!m_edit->isHidden());
        QCOMPARE(m_edit->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }

    // In the colour table, index 1 is red (index 0 is the empty default). \fs36 counts
    // half-points, so the size is 18 pt. \par starts the second block, and \plain there clears
    // italic and weight.
    void richTextKeepsItsFormat()
    {
        m_box->setRichText(QStringLiteral("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}"
                                          "\\cf1\\fs36\\ul\\i Warning\\par\\plain ok}"));
        QCOMPARE(m_edit->toPlainText(), QStringLiteral("Warning\nok"));
        const QTextCharFormat warning = m_edit->document()->begin().begin().fragment().charFormat();
        QCOMPARE(warning.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(warning.fontPointSize(), 18.0);
        QVERIFY(warning.fontUnderline());
        QVERIFY(warning.fontItalic());
        const QTextCharFormat plain = m_edit->document()->begin().next().begin().fragment().charFormat();
        QVERIFY(!plain.fontItalic());
        QCOMPARE(plain.fontWeight(), int(QFont::Normal));
    }

    // Text that does not start as RTF is shown literally, and the HTML tags are not interpreted.
    void textThatIsNoRtfStaysAsItIs()
    {
        m_box->setRichText(QStringLiteral("<b>not markup</b>"));
        QCOMPARE(m_edit->toPlainText(), QStringLiteral("<b>not markup</b>"));
    }

private:
    std::unique_ptr<QTextEdit> m_edit;
    std::unique_ptr<RichTextBox> m_box;
};

QTEST_MAIN(tst_RichTextBox)
#include "tst_RichTextBox.moc"
