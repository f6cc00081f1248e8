#pragma once

#include "Orvel/testprogram/run/RichTextView.h"

class QTextEdit;

namespace vesk {

struct RtfDocument;

// A QTextEdit as the rich-text box of the operator's texts. It only borrows
// the edit, which its form owns.
class RichTextBox : public RichTextView {
public:
    explicit RichTextBox(QTextEdit *edit);

    bool isShown() const override;
    void setShown(bool shown) override;
    void setFontName(const QString &name) override;
    void setText(const QString &text) override;
    void setRichText(const QString &text) override;
    void refresh() override;

    // Replaces the edit's contents with the document's formatted paragraphs.
    static void fill(QTextEdit *edit, const RtfDocument &document);

private:
    QTextEdit *m_edit;
};

} // namespace vesk
