/*
 * Writes the operator's texts through two views set with setTextForm and setTextBox: the
 * information window (an InfoWindowView) and a rich-text box (a RichTextView). Each member fetches
 * the view it needs through textForm or textBox, which throw an object-not-set error naming the
 * member when that pointer is null. m_visible records the last shown state, as a VbBool, for
 * Visible.
 */
#include "PrintInfo.h"

#include "DisplayErrors.h"
#include "InfoWindowView.h"
#include "RichTextView.h"
#include "TextFile.h"

namespace vesk {

namespace {
// Catalogue texts of the instruction mode.
constexpr int InstructionsHeading = 13112;
constexpr int InstructionsCaption = 13113;
// Where instructions open, from the frame window's top-left corner (twips).
constexpr int InstructionsTopOffset = 1800;
constexpr int InstructionsLeftOffset = 4000;

const QString PromptFontName = QStringLiteral("System");
} // namespace

PrintInfo::PrintInfo(CatalogueText catalogue) : m_catalogue(std::move(catalogue)) {}

void PrintInfo::setTextForm(InfoWindowView *window) { m_textForm = window; }

void PrintInfo::setTextBox(RichTextView *box) { m_textBox = box; }

void PrintInfo::NewTextForm(const QString &richText)
{
    InfoWindowView &window = textForm("NewTextForm");
    RichTextView &text = window.textBox();
    text.setFontName(PromptFontName);
    // A window already on screen keeps its place, heading, caption and exit button; only its text
    // is replaced and repainted.
    if (window.isShown()) {
        text.setRichText(richText);
        text.refresh();
        return;
    }
    window.placeRelativeToFrame(InstructionsTopOffset, InstructionsLeftOffset);
    window.setHeading(m_catalogue(InstructionsHeading));
    text.setRichText(richText);
    window.setCaption(m_catalogue(InstructionsCaption));
    window.setExitShown(false);
    m_visible = VbTrue;
    window.showModeless();
}

void PrintInfo::LoadFile(const QString &path)
{
    RichTextView &box = textBox("LoadFile");
    // Read before touching the box, so a missing file leaves it as it was.
    const QString contents = readTextFile(path);
    box.setRichText(contents);
    box.setShown(true);
    m_visible = VbTrue;
}

void PrintInfo::CloseInfo()
{
    // Both views are fetched before either is touched, so a missing one throws with nothing hidden
    // or emptied.
    InfoWindowView &window = textForm("CloseInfo");
    RichTextView &box = textBox("CloseInfo");
    window.hideWindow();
    box.setText(QString());
    box.setShown(false);
    // The window is hidden and its text emptied before it is unloaded; a later call on it loads it
    // anew.
    window.unload();
    m_visible = VbFalse;
}

void PrintInfo::NewTextBox(const QString &text)
{
    RichTextView &box = textBox("NewTextBox");
    // Only a hidden box is shown and marked visible; a box already shown leaves m_visible as it
    // is.
    if (!box.isShown()) {
        box.setShown(true);
        m_visible = VbTrue;
    }
    box.setFontName(PromptFontName);
    box.setText(QStringLiteral("\r\n") + text);
    box.refresh();
}

void PrintInfo::ClearTextBox()
{
    RichTextView &box = textBox("ClearTextBox");
    box.setText(QString());
    box.refresh();
}

void PrintInfo::setVisible(bool visible)
{
    // A missing box throws before m_visible changes, but a missing window throws only after the
    // box has already been shown or hidden.
    RichTextView &box = textBox("Visible");
    m_visible = toVbBool(visible);
    box.setShown(visible);
    textForm("Visible").unload();
}

// `member` names the caller in the error text, e.g. "PrintInfo.LoadFile: TextBox".
RichTextView &PrintInfo::textBox(const char *member) const
{
    if (!m_textBox)
        throw DisplayErrors::objectNotSet(QStringLiteral("PrintInfo.%1: TextBox").arg(QLatin1String(member)));
    return *m_textBox;
}

InfoWindowView &PrintInfo::textForm(const char *member) const
{
    if (!m_textForm)
        throw DisplayErrors::objectNotSet(
            QStringLiteral("PrintInfo.%1: TextForm").arg(QLatin1String(member)));
    return *m_textForm;
}

} // namespace vesk
