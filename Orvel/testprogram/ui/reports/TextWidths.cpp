#include "TextWidths.h"

#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace vesk {

namespace {

// Wider than any row of a report: a line laid out across it never wraps, so
// each value shows its whole width.
constexpr qreal MeasuringWidth = 1e6;

} // namespace

TextWidths::Widths TextWidths::of(const QTextBlock &block)
{
    QTextBlock::iterator it = block.begin();
    const int format = it.atEnd() ? block.charFormatIndex() : it.fragment().charFormatIndex();
    if (!it.atEnd() && !(++it).atEnd())
        return measure(block); // in several fonts
    const Key key{format, block.blockFormatIndex(), block.text()};
    const auto known = m_known.constFind(key);
    if (known != m_known.cend())
        return *known;
    return *m_known.insert(key, measure(block));
}

TextWidths::Widths TextWidths::measure(const QTextBlock &block) const
{
    const bool unbroken = block.blockFormat().nonBreakableLines();
    QString text = block.text();
    // Blanks at the end of free text hang past the end of its line, as
    // where a line wraps, and ask for no room; a line that never breaks is
    // as wide as all of it.
    if (!unbroken) {
        while (text.endsWith(u' '))
            text.chop(1);
    }
    QList<QTextLayout::FormatRange> fragments;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (start < text.size())
            fragments.append(
                {start, std::min(fragment.length(), int(text.size()) - start), fragment.charFormat()});
    }
    // A line without text is as tall as its block's type.
    QTextLayout layout(
        text, fragments.isEmpty() ? block.charFormat().font() : fragments.first().format.font(), &m_device);
    QTextOption option = m_option;
    option.setWrapMode(unbroken ? QTextOption::ManualWrap : QTextOption::WordWrap);
    option.setTabs(block.blockFormat().tabPositions());
    layout.setTextOption(option);
    if (fragments.size() > 1)
        layout.setFormats(fragments);
    layout.beginLayout();
    Widths widths;
    widths.lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(MeasuringWidth);
        widths.lineHeight = std::max(widths.lineHeight, line.height() + std::max(line.leading(), qreal(0)));
        ++widths.lines;
    }
    layout.endLayout();
    widths.lines = std::max(widths.lines, 1);
    if (!fragments.isEmpty()) {
        widths.word = layout.minimumWidth();
        widths.whole = layout.maximumWidth();
    }
    return widths;
}

} // namespace vesk
