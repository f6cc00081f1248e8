#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "common/FixedText.h"

#include <QString>

namespace vesk {

class InfoWindowView;
class RichTextView;

// Writes the operator's texts: into a rich-text box on the main window (a text
// that replaces the box's contents, or a loaded file), or into the always-on-top
// information window as instructions. The program keeps two: one over the Run
// tab's message box and one over the media panel's text box, both sharing the
// one information window.
class PrintInfo {
public:
    explicit PrintInfo(CatalogueText catalogue);

    // Shows the text in the information window as operator instructions. A
    // window already on screen only gets the new text.
    void NewTextForm(const QString &richText);
    void setTextForm(InfoWindowView *window);
    InfoWindowView *TextForm() const { return m_textForm; }

    // Loads a text or RTF file into the text box and shows it.
    void LoadFile(const QString &path);
    // Hides and unloads the information window, empties and hides the text box.
    void CloseInfo();
    // Replaces the text box's whole text with CR LF and the text.
    void NewTextBox(const QString &text);
    void ClearTextBox();
    void setTextBox(RichTextView *box);
    RichTextView *TextBox() const { return m_textBox; }

    // Shows or hides the text box; either way the information window is unloaded.
    void setVisible(bool visible);
    bool Visible() const { return fromVbBool(m_visible); }

private:
    RichTextView &textBox(const char *member) const;
    InfoWindowView &textForm(const char *member) const;

    CatalogueText m_catalogue;
    VbBool m_visible = VbFalse;
    RichTextView *m_textBox = nullptr;
    InfoWindowView *m_textForm = nullptr;
};

} // namespace vesk
