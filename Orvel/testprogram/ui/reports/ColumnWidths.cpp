#include "ColumnWidths.h"

#include "TextLayoutLimits.h"
#include "TextWidths.h"

#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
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

using TextLayoutLimits::CssPixelsPerInch;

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

// What each column of a table asks for. A cell that spans columns (a run's
// own fields above its lines) asks each of them for an even share of its
// widest word, as the layout shares it out.
QList<Column> measure(const QTextTable &table, TextWidths &lines, qreal scale)
{
    QList<Column> columns(table.columns());
    struct Spanning {
        int first, count;
        qreal word, padding;
    };
    QList<Spanning> spanning;
    for (int r = 0; r < table.rows(); ++r) {
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            Column text;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                if (!block.isValid())
                    continue;
                const TextWidths::Widths widths = lines.of(block);
                text.whole = std::max(text.whole, widths.whole);
                text.word = std::max(text.word, widths.word);
                if (block.blockFormat().nonBreakableLines())
                    text.least = std::max(text.least, widths.whole);
                else
                    text.freeText = true;
            }
            const qreal padding = cellPadding(table, cell, scale);
            if (cell.columnSpan() > 1) {
                spanning.append({c, cell.columnSpan(), std::max(text.word, text.least), padding});
                continue;
            }
            Column &column = columns[c];
            column.padding = std::max(column.padding, padding);
            column.whole = std::max(column.whole, text.whole);
            column.word = std::max(column.word, text.word);
            column.least = std::max(column.least, text.least);
            column.freeText = column.freeText || text.freeText;
        }
    }
    for (const Spanning &cell : spanning) {
        const qreal share = (cell.word + cell.padding) / cell.count;
        for (int c = cell.first; c < cell.first + cell.count; ++c)
            columns[c].word = std::max(columns[c].word, share - columns.at(c).padding);
    }
    return columns;
}

// What a table keeps back of its width for each column: a CSS pixel for the
// layout, which rounds a cell's least width up to a whole device pixel, and
// one device pixel more, of which the columns get all but one back.
qreal keptBack(qreal scale) { return scale + 1; }

// The width a table's columns share for their text once the table's borders,
// the spacing between its cells, its cells' padding and what it keeps back
// are taken from the table's width.
qreal textWidth(const QTextTable &table, const QList<Column> &columns, qreal width, qreal scale)
{
    const QTextTableFormat format = table.format();
    const QTextLength length = format.width();
    const qreal tableWidth =
        length.type() == QTextLength::FixedLength ? length.rawValue() * scale : length.value(width);
    const auto count = qreal(columns.size());
    qreal taken = (2 * (format.border() + format.padding()) + format.leftMargin() + format.rightMargin() +
                   count * 2 * format.border() + (count + 1) * format.cellSpacing()) *
                      scale +
                  count * keptBack(scale);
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
        // Fixed widths, which the layout never makes narrower (but for its
        // rounding to whole pixels), so that a row's height can be told from
        // its text (ReportSlices). They fill the table but for a device
        // pixel, so that the rounding never makes them wider than it.
        const auto count = qreal(columns.size());
        const qreal spare = (count * keptBack(scale) - 1) / count;
        QList<qreal> cells;
        for (qsizetype c = 0; c < columns.size(); ++c)
            cells << widths->at(c) + columns.at(c).padding + spare;
        // Where the layout cannot keep a width fixed (a page-wide column at
        // a very fine resolution), the columns take their shares of the
        // table instead.
        const bool fixable = std::all_of(cells.cbegin(), cells.cend(), [&](qreal cell) {
            return TextLayoutLimits::fixedWidthFits(cell / scale, scale * CssPixelsPerInch);
        });
        const qreal total = std::accumulate(cells.cbegin(), cells.cend(), qreal(0));
        QList<QTextLength> lengths;
        for (const qreal cell : cells)
            lengths << (fixable
                            ? QTextLength(QTextLength::FixedLength, cell / scale)
                            : QTextLength(QTextLength::PercentageLength, total > 0 ? 100 * cell / total : 0));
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
