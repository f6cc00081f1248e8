#pragma once

#include <QString>

namespace vesk {

// A rich-text box as the run's display objects see it: the Run tab's message
// box, the media panel's text box, the information window's text. The program
// binds the real box (RichTextBox in widgets/); tests bind a fake.
class RichTextView {
public:
    virtual ~RichTextView() = default;

    virtual bool isShown() const = 0;
    virtual void setShown(bool shown) = 0;
    virtual void setFontName(const QString &name) = 0;
    // Replaces the whole contents with plain text.
    virtual void setText(const QString &text) = 0;
    // Replaces the whole contents with rich text: RTF when the text is RTF
    // ("{\rtf..."), otherwise the text as it is.
    virtual void setRichText(const QString &text) = 0;
    virtual void refresh() = 0;
};

} // namespace vesk
