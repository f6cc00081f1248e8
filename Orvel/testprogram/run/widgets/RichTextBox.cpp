#include "RichTextBox.h"

#include "common/RtfReader.h"

#include <QColor>
#include <QFontDatabase>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace vesk {

RichTextBox::RichTextBox(QTextEdit *edit) : m_edit(edit) { Q_ASSERT(edit); }

bool RichTextBox::isShown() const { return !m_edit->isHidden(); }

void RichTextBox::setShown(bool shown) { m_edit->setVisible(shown); }

void RichTextBox::setFontName(const QString &name)
{
    // "System" is the platform's own interface font, whatever it is called here.
    QFont font =
        name == QLatin1String("System") ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(name);
    font.setPointSizeF(m_edit->font().pointSizeF());
    m_edit->setFont(font);
}

void RichTextBox::setText(const QString &text) { m_edit->setPlainText(text); }

void RichTextBox::setRichText(const QString &text)
{
    if (RtfReader::isRtf(text))
        fill(m_edit, RtfReader::read(text));
    else
        m_edit->setPlainText(text);
}

void RichTextBox::refresh() { m_edit->viewport()->update(); }

void RichTextBox::fill(QTextEdit *edit, const RtfDocument &document)
{
    edit->clear();
    QTextCursor cursor(edit->document());
    bool first = true;
    for (const RtfParagraph &paragraph : document.paragraphs) {
        if (!first)
            cursor.insertBlock();
        first = false;
        for (const RtfRun &run : paragraph.runs) {
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            format.setFontUnderline(run.underline);
            if (run.pointSize > 0)
                format.setFontPointSize(run.pointSize);
            if (run.colour)
                format.setForeground(QColor::fromRgb(*run.colour));
            cursor.insertText(run.text, format);
        }
    }
}

} // namespace vesk
