#include "ColumnWidths.h"

#include <QHash>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vesk {

namespace {

qreal sum(const QList<ColumnWidths::Needs> &columns, qreal ColumnWidths::Needs::*width)
{
    return std::accumulate(
        columns.cbegin(), columns.cend(), qreal(0),
        [width](qreal total, const ColumnWidths::Needs &column) { return total + column.*width; });
}

qreal widest(const QList<ColumnWidths::Needs> &columns, qreal ColumnWidths::Needs::*width)
{
    qreal widest = 0;
    for (const ColumnWidths::Needs &column : columns)
        widest = std::max(widest, column.*width);
    return widest;
}

// The highest level from 0 to `high` at which `total`, which grows with the
// level, stays within `width` (within the last bit of a qreal).
template <typename Total>
qreal highestLevel(Total total, qreal width, qreal high)
{
    qreal low = 0;
    for (int step = 0; step < 64; ++step) {
        const qreal middle = (low + high) / 2;
        (total(middle) <= width ? low : high) = middle;
    }
    return low;
}

// The lengths of a document's HTML (padding, borders, spacing) are CSS
// pixels; its layout scales them to the device's resolution.
constexpr qreal CssPixelsPerInch = 96;
// Wider than any row of a report: a line laid out across it never wraps, so
// each value shows its whole width.
constexpr qreal MeasuringWidth = 1e6;

struct Column : ColumnWidths::Needs {
    qreal padding = 0; // its cells' padding left and right, on the device
};

qreal cellPadding(const QTextTable &table, const QTextTableCell &cell, qreal scale)
{
    const QTextFormat format = cell.format();
    auto side = [&](QTextFormat::Property property) {
        return format.hasProperty(property) ? format.property(property).toReal()
                                            : table.format().cellPadding();
    };
    return (side(QTextFormat::TableCellLeftPadding) + side(QTextFormat::TableCellRightPadding)) * scale;
}

// The widths of a cell's lines of text, each laid out by itself on the
// device as the document's layout lays out a block: in its fragments' fonts,
// free text breaking only between words (so that its least width is its
// widest word) and an unbroken line not at all. A report repeats many
// values (dates, pass words, plans), so each is measured once a font.
class TextWidths {
public:
    struct Widths {
        qreal word = 0;  // its widest piece that is never broken
        qreal whole = 0; // all of it on one line
    };

    TextWidths(QPaintDevice &device, QTextOption option) : m_device(device), m_option(std::move(option)) {}

    Widths of(const QTextBlock &block)
    {
        QTextBlock::iterator it = block.begin();
        if (it.atEnd())
            return {}; // an empty line
        const int format = it.fragment().charFormatIndex();
        if (!(++it).atEnd())
            return measure(block); // in several fonts
        const Key key{format, block.blockFormatIndex(), block.text()};
        const auto known = m_known.constFind(key);
        if (known != m_known.cend())
            return *known;
        return *m_known.insert(key, measure(block));
    }

private:
    // A line's text, its font and whether and where it may break.
    struct Key {
        int charFormat;
        int blockFormat;
        QString text;
        bool operator==(const Key &other) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.charFormat, key.blockFormat, key.text);
    }

    Widths measure(const QTextBlock &block) const
    {
        const bool unbroken = block.blockFormat().nonBreakableLines();
        QString text = block.text();
        // Blanks at the end of free text hang past the end of its line, as
        // where a line wraps, and ask for no room; a line that never breaks
        // is as wide as all of it.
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
        if (fragments.isEmpty())
            return {}; // blanks alone
        QTextLayout layout(text, fragments.first().format.font(), &m_device);
        QTextOption option = m_option;
        option.setWrapMode(unbroken ? QTextOption::ManualWrap : QTextOption::WordWrap);
        option.setTabs(block.blockFormat().tabPositions());
        layout.setTextOption(option);
        if (fragments.size() > 1)
            layout.setFormats(fragments);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(MeasuringWidth);
        layout.endLayout();
        return {layout.minimumWidth(), layout.maximumWidth()};
    }

    QPaintDevice &m_device;
    const QTextOption m_option;
    QHash<Key, Widths> m_known;
};

// What each column of a table asks for.
QList<Column> measure(const QTextTable &table, TextWidths &lines, qreal scale)
{
    QList<Column> columns(table.columns());
    for (int r = 0; r < table.rows(); ++r) {
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.columnSpan() > 1)
                continue; // asks nothing of one column alone
            Column &column = columns[c];
            column.padding = std::max(column.padding, cellPadding(table, cell, scale));
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                if (!block.isValid())
                    continue;
                const TextWidths::Widths widths = lines.of(block);
                column.whole = std::max(column.whole, widths.whole);
                column.word = std::max(column.word, widths.word);
                if (block.blockFormat().nonBreakableLines())
                    column.least = std::max(column.least, widths.whole);
                else
                    column.freeText = true;
            }
        }
    }
    return columns;
}

// The width a table's columns share for their text once the table's borders,
// the spacing between its cells and its cells' padding are taken from the
// table's width. One CSS pixel a column is kept back for the layout's
// rounding; the columns get it back, as they always fill the table.
qreal textWidth(const QTextTable &table, const QList<Column> &columns, qreal width, qreal scale)
{
    const QTextTableFormat format = table.format();
    const QTextLength length = format.width();
    const qreal tableWidth =
        length.type() == QTextLength::FixedLength ? length.rawValue() * scale : length.value(width);
    const auto count = qreal(columns.size());
    qreal taken = (2 * (format.border() + format.padding()) + format.leftMargin() + format.rightMargin() +
                   count * 2 * format.border() + (count + 1) * format.cellSpacing() + count) *
                  scale;
    for (const Column &column : columns)
        taken += column.padding;
    return tableWidth - taken;
}

// Lets every value of a table wrap, the last way to keep its values on the page.
void releaseUnbroken(QTextTable &table)
{
    for (int r = 0; r < table.rows(); ++r) {
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                if (!block.isValid() || !block.blockFormat().nonBreakableLines())
                    continue;
                QTextBlockFormat format = block.blockFormat();
                format.setNonBreakableLines(false);
                QTextCursor(block).setBlockFormat(format);
            }
        }
    }
}

} // namespace

std::optional<QList<qreal>> ColumnWidths::share(const QList<Needs> &columns, qreal width)
{
    QList<Needs> needs = columns;
    for (Needs &column : needs) {
        column.word = std::max(column.word, column.least);
        column.whole = std::max(column.whole, column.word);
    }
    if (sum(needs, &Needs::least) > width)
        return std::nullopt;
    QList<qreal> widths;
    if (const qreal wholes = sum(needs, &Needs::whole); wholes <= width) {
        // The room left goes to the columns of free text, alike; where
        // there is none, to every column.
        const auto freeText = qreal(
            std::count_if(needs.cbegin(), needs.cend(), [](const Needs &column) { return column.freeText; }));
        for (const Needs &column : needs) {
            const bool gets = freeText == 0 || column.freeText;
            widths << column.whole +
                          (gets ? (width - wholes) / (freeText > 0 ? freeText : qreal(needs.size())) : 0);
        }
        return widths;
    }
    if (sum(needs, &Needs::word) > width) {
        // The widest words give way alike: the level up to which every
        // column can keep its widest word, then each word above it in as
        // few pieces as that level allows, a piece being all its column
        // needs of it.
        const qreal level = highestLevel(
            [&](qreal level) {
                qreal total = 0;
                for (const Needs &column : needs)
                    total += std::max(column.least, std::min(column.word, level));
                return total;
            },
            width, widest(needs, &Needs::word));
        for (Needs &column : needs) {
            if (column.word > level) {
                const qreal pieces = std::ceil(column.word / level - 1e-9); // the level is found from below
                column.word = std::max(column.least, column.word / pieces);
            }
        }
    }
    // Each column its widest word (or a piece of it), and the room left
    // shared alike, up to each column's widest value on one line.
    const qreal more = highestLevel(
        [&](qreal more) {
            qreal total = 0;
            for (const Needs &column : needs)
                total += std::min(column.whole, column.word + more);
            return total;
        },
        width, width);
    for (const Needs &column : needs)
        widths << std::min(column.whole, column.word + more);
    return widths;
}

qreal ColumnWidths::fit(QTextDocument &document, QPaintDevice &device, bool lastSize)
{
    const qreal scale = device.logicalDpiY() / CssPixelsPerInch;
    const qreal pageWidth = document.pageSize().width();
    QList<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    }

    TextWidths values(device, document.defaultTextOption());
    auto measureAll = [&] {
        QList<QList<Column>> all;
        for (QTextTable *table : tables)
            all << measure(*table, values, scale);
        return all;
    };
    QList<QList<Column>> measured = measureAll();
    if (lastSize) {
        bool released = false;
        for (qsizetype t = 0; t < tables.size(); ++t) {
            const QList<Needs> needs(measured.at(t).cbegin(), measured.at(t).cend());
            if (sum(needs, &Needs::least) > textWidth(*tables.at(t), measured.at(t), pageWidth, scale)) {
                releaseUnbroken(*tables.at(t));
                released = true;
            }
        }
        if (released)
            measured = measureAll();
    }

    qreal room = std::numeric_limits<qreal>::infinity();
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const QList<Column> &columns = measured.at(t);
        const QList<Needs> needs(columns.cbegin(), columns.cend());
        const qreal text = textWidth(*tables.at(t), columns, pageWidth, scale);
        if (const qreal words = sum(needs, &Needs::word); words > 0)
            room = std::min(room, text / words);
        const std::optional<QList<qreal>> widths = share(needs, text);
        if (!widths)
            continue;
        // As shares of the table, adding up to the whole of it.
        qreal total = 0;
        for (qsizetype c = 0; c < columns.size(); ++c)
            total += widths->at(c) + columns.at(c).padding;
        QList<QTextLength> lengths;
        for (qsizetype c = 0; c < columns.size(); ++c)
            lengths << QTextLength(QTextLength::PercentageLength,
                                   total > 0 ? 100 * (widths->at(c) + columns.at(c).padding) / total : 0);
        QTextTableFormat format = tables.at(t)->format();
        format.setColumnWidthConstraints(lengths);
        tables.at(t)->setFormat(format);
    }
    // A word wider than its column breaks at the column's edge; every other
    // line breaks between words.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    return room;
}

} // namespace vesk
