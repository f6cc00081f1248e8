#include "ReportSlices.h"

#include "TextLayoutLimits.h"
#include "TextWidths.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

using TextLayoutLimits::CssPixelsPerInch;
using TextLayoutLimits::LargestPosition;

// How much of the layout's limit a slice may take by its measure.
constexpr qreal Share = 0.9;
// How many pages of one table a slice takes by its measure at the most.
constexpr qreal TablePages = 128;

// The heading rows the layout repeats on each page: all but the last row at
// the most.
int headingRows(const QTextTable &table)
{
    return std::min(table.format().headerRowCount(), table.rows() - 1);
}

// How tall the report's text can be laid out, told from the text itself.
class Heights {
public:
    Heights(QPaintDevice &device, const QTextDocument &report)
        : m_lines(device, report.defaultTextOption()), m_scale(device.logicalDpiY() / CssPixelsPerInch)
    {
    }

    // A length of a format, in device pixels at the most: the layout scales
    // some (padding, spacing) and takes others as they stand, and rounds them
    // to whole pixels.
    qreal length(qreal value) const { return std::ceil(value * std::max(m_scale, qreal(1))) + 1; }

    // The tallest line of text measured so far.
    qreal tallestLine() const { return m_tallestLine; }

    // A block laid out `width` wide; a width of 0 or less is not known.
    qreal block(const QTextBlock &block, qreal width)
    {
        const TextWidths::Widths widths = m_lines.of(block);
        m_tallestLine = std::max(m_tallestLine, widths.lineHeight);
        qreal lines = widths.lines;
        if (!block.blockFormat().nonBreakableLines()) {
            // A line holds a letter at least; where the column's width is
            // known (less the pixel its rounding may take), two lines of
            // a value that wraps are wider together than the column.
            lines = std::max(lines, qreal(block.text().size()));
            const qreal room = width - 1;
            if (room > 0) {
                const qreal wrapped = widths.whole <= room
                                          ? widths.lines
                                          : widths.lines * (std::floor(2 * widths.whole / room) + 2);
                lines = std::min(lines, wrapped);
            }
        }
        const QTextBlockFormat format = block.blockFormat();
        return lines * (std::ceil(widths.lineHeight) + 1) + length(format.topMargin()) +
               length(format.bottomMargin());
    }

    // The blocks and frames of a frame or a cell, laid out `width` wide.
    qreal flow(QTextFrame::iterator it, qreal width)
    {
        qreal height = 0;
        for (; !it.atEnd(); ++it) {
            if (QTextFrame *frame = it.currentFrame())
                height += this->frame(*frame, width);
            else if (it.currentBlock().isValid())
                height += block(it.currentBlock(), width);
        }
        return height;
    }

    qreal frame(QTextFrame &frame, qreal width)
    {
        const QTextFrameFormat format = frame.frameFormat();
        const qreal edges =
            length(format.topMargin() + format.bottomMargin() + 2 * (format.border() + format.padding()));
        auto *table = qobject_cast<QTextTable *>(&frame);
        if (!table)
            return flow(frame.begin(), width - length(format.leftMargin() + format.rightMargin() +
                                                      2 * (format.border() + format.padding()))) +
                   edges;
        qreal height = tableEdges(*table);
        for (int r = 0; r < table->rows(); ++r)
            height += row(*table, r);
        return height;
    }

    // What a table adds to its rows: its margins, border, padding and spacing.
    qreal tableEdges(const QTextTable &table) const
    {
        const QTextTableFormat format = table.format();
        return length(format.topMargin() + format.bottomMargin() + 2 * (format.border() + format.padding()) +
                      format.cellSpacing());
    }

    // Row r of a table, with its cells' padding and borders.
    qreal row(const QTextTable &table, int r)
    {
        const QTextTableFormat format = table.format();
        qreal tallest = 0;
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextCharFormat cellFormat = cell.format();
            auto padding = [&](QTextFormat::Property side) {
                return length(cellFormat.hasProperty(side) ? cellFormat.property(side).toReal()
                                                           : format.cellPadding());
            };
            const qreal width = cellWidth(table, c, cell.columnSpan()) -
                                padding(QTextFormat::TableCellLeftPadding) -
                                padding(QTextFormat::TableCellRightPadding);
            tallest =
                std::max(tallest, flow(cell.begin(), width) + padding(QTextFormat::TableCellTopPadding) +
                                      padding(QTextFormat::TableCellBottomPadding));
        }
        return tallest + 2 * length(format.border()) + length(format.cellSpacing());
    }

private:
    // The width the layout gives columns [first, first + count) together, at
    // the least; 0 where one of them has no fixed width.
    qreal cellWidth(const QTextTable &table, int first, int count) const
    {
        const QTextTableFormat format = table.format();
        const QList<QTextLength> widths = format.columnWidthConstraints();
        qreal width = (count - 1) * (2 * format.border() + format.cellSpacing()) * m_scale;
        for (int c = first; c < first + count; ++c) {
            // A width the layout cannot keep fixed tells nothing here.
            if (c >= widths.size() || widths.at(c).type() != QTextLength::FixedLength ||
                !TextLayoutLimits::fixedWidthFits(widths.at(c).rawValue(), m_scale * CssPixelsPerInch))
                return 0;
            width += widths.at(c).rawValue() * m_scale - 1; // the layout rounds each to whole pixels
        }
        return width;
    }

    TextWidths m_lines;
    const qreal m_scale;
    qreal m_tallestLine = 0;
};

} // namespace

ReportSlices::ReportSlices(const QTextDocument &report, QPaintDevice &device)
    : m_report(report), m_scale(device.logicalDpiY() / CssPixelsPerInch),
      m_pageHeight(report.pageSize().height())
{
    Heights heights(device, report);
    const qreal pageWidth = report.pageSize().width();
    // Each unit's height at the most; a table's first row carries the
    // table's start and heading rows twice: once as they are, once as the
    // room left on a page that could not take them with the first row.
    QTextFrame *root = report.rootFrame();
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        QTextFrame *frame = it.currentFrame();
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table) {
            // It ends where the next one starts: a block before a frame
            // ends at the frame's first mark.
            const int start = frame ? frame->firstPosition() - 1 : it.currentBlock().position();
            if (!m_units.isEmpty() && !m_units.constLast().table)
                m_units.last().end = start;
            const int end =
                frame ? frame->lastPosition() + 1 : it.currentBlock().position() + it.currentBlock().length();
            const qreal bound =
                frame ? heights.frame(*frame, pageWidth) : heights.block(it.currentBlock(), pageWidth);
            m_units.append({nullptr, 0, start, end, bound, 0});
            continue;
        }
        if (!m_units.isEmpty() && !m_units.constLast().table)
            m_units.last().end = table->firstPosition() - 1;
        const int head = headingRows(*table);
        qreal headHeight = heights.tableEdges(*table);
        for (int r = 0; r < head; ++r)
            headHeight += heights.row(*table, r);
        for (int r = head; r < table->rows(); ++r) {
            const qreal row = heights.row(*table, r);
            m_units.append({table, r, 0, 0, r == head ? 2 * (headHeight + row) : row, headHeight});
        }
    }
    m_carried = heights.tallestLine() * 2;
}

ReportSlices::~ReportSlices() = default;

qsizetype ReportSlices::end(qsizetype first) const
{
    // A slice of measure B whose tables repeat at most W on each page (their
    // heading rows, a line carried over, a row's edges) is laid out at most
    // (B + W) / (1 - W / page) tall: each page takes W at the most, and there
    // is a page for each page height laid out and one more. That, and a page
    // beyond it, stays within the share of the limit.
    const qreal budget = Share * (LargestPosition - 2 * m_pageHeight);
    auto fits = [&](qreal measure, qreal repeated) {
        return repeated < Share * m_pageHeight &&
               (measure + repeated) / (1 - repeated / m_pageHeight) <= budget;
    };
    // A slice that starts inside a table starts with its heading rows.
    const Unit &start = m_units.at(first);
    const bool inside = start.table && start.row > headingRows(*start.table);
    qreal measure = inside ? 2 * start.headings : 0;
    qreal table = measure; // of the table the slice ends in
    qreal repeated = 0;
    for (qsizetype u = first; u < m_units.size(); ++u) {
        const Unit &unit = m_units.at(u);
        const bool sameTable = u > first && unit.table && unit.table == m_units.at(u - 1).table;
        const qreal unitRepeated = std::max(repeated, unit.headings + m_carried);
        const qreal unitTable = (sameTable ? table : 0) + unit.bound;
        if (u > first && (!fits(measure + unit.bound, unitRepeated) ||
                          (unit.table && unitTable > TablePages * m_pageHeight)))
            return u;
        measure += unit.bound;
        table = unitTable;
        repeated = unitRepeated;
    }
    return m_units.size();
}

ReportSlices::Slice ReportSlices::slice(qsizetype first, qsizetype last) const
{
    Slice slice;
    slice.first = first;
    slice.last = last;
    slice.document = std::make_unique<QTextDocument>();
    QTextDocument &document = *slice.document;
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(m_report.defaultFont());
    document.setDefaultTextOption(m_report.defaultTextOption());
    // The report's margins are its root frame's; a copy of a document does
    // not say them as its document margin.
    document.rootFrame()->setFrameFormat(m_report.rootFrame()->frameFormat());
    document.setUseDesignMetrics(m_report.useDesignMetrics());
    document.setIndentWidth(m_report.indentWidth());

    auto *report = const_cast<QTextDocument *>(&m_report); // a cursor reads it, never writes
    const int reportEnd = m_report.characterCount() - 1;
    QTextCursor into(&document);
    // Whole blocks, frames and tables, [start, end) of the report, in one step.
    auto copy = [&](int from, int to) {
        QTextCursor selection(report);
        selection.setPosition(from);
        selection.setPosition(std::min(to, reportEnd), QTextCursor::KeepAnchor);
        into.movePosition(QTextCursor::End);
        into.insertFragment(QTextDocumentFragment(selection));
    };
    // Whole blocks, frames and tables lie one after the other, and go over
    // together; a table cut short goes over row by row.
    int start = -1;
    int end = -1;
    auto flush = [&] {
        if (start >= 0)
            copy(start, end);
        start = -1;
    };
    auto whole = [&](int from, int to) {
        if (start < 0)
            start = from;
        end = to;
    };
    for (qsizetype u = first; u < last;) {
        const Unit &unit = m_units.at(u);
        if (!unit.table) {
            whole(unit.start, unit.end);
            ++u;
            continue;
        }
        qsizetype next = u;
        while (next < last && m_units.at(next).table == unit.table)
            ++next;
        const int to = m_units.at(next - 1).row + 1;
        if (unit.row == headingRows(*unit.table) && to == unit.table->rows()) {
            whole(unit.table->firstPosition() - 1, unit.table->lastPosition() + 1);
        } else {
            flush();
            copyRows(*unit.table, unit.row, to, document);
        }
        u = next;
    }
    flush();

    // The units again, as the slice holds them: a slice that starts with a
    // table has a block of its own before it.
    QTextFrame::iterator it = document.rootFrame()->begin();
    if (m_units.at(first).table && !it.atEnd() && !it.currentFrame())
        ++it;
    for (; !it.atEnd() && slice.places.size() < last - first; ++it) {
        QTextFrame *frame = it.currentFrame();
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table) {
            slice.places.append({frame ? -1 : it.currentBlock().position(), frame, -1, false});
            continue;
        }
        const int head = headingRows(*table);
        for (int r = head; r < table->rows(); ++r)
            slice.places.append({-1, table, r, r == head});
    }
    return slice;
}

std::optional<ReportSlices::Cut> ReportSlices::cut(const Slice &slice, qreal height) const
{
    const QTextDocument &document = *slice.document;
    if (slice.places.size() != slice.last - slice.first)
        return std::nullopt;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    auto blockRect = [&](int position) { return layout->blockBoundingRect(document.findBlock(position)); };
    // Where a unit's text starts and ends down the slice, its cells' padding
    // and its table's start with it.
    auto span = [&](const Slice::Place &place) -> std::pair<qreal, qreal> {
        if (place.position >= 0) {
            const QRectF rect = blockRect(place.position);
            return {rect.top(), rect.bottom()};
        }
        auto *table = qobject_cast<QTextTable *>(place.frame);
        if (!table) {
            const QRectF rect = layout->frameBoundingRect(place.frame);
            return {rect.top(), rect.bottom()};
        }
        qreal top = place.tableStart ? layout->frameBoundingRect(table).top() : LargestPosition;
        qreal bottom = 0;
        const qreal padding = table->format().cellPadding() * m_scale;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(place.row, c);
            if (cell.row() != place.row || cell.column() != c)
                continue;
            top = std::min(top, blockRect(cell.firstPosition()).top() - padding);
            bottom = std::max(bottom, blockRect(cell.lastPosition()).bottom() + padding);
        }
        return {top, bottom};
    };
    const auto ends = [&](qsizetype i) { return span(slice.places.at(i)).second; };
    qsizetype low = 0;
    qsizetype high = slice.places.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (ends(middle) <= height)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0 || low == slice.places.size())
        return std::nullopt;
    return Cut{slice.first + low, span(slice.places.at(low)).first, ends(low - 1)};
}

// Rows [from, to) of a table below its heading rows, as a table of their own
// at the end of `into`, under the table's heading rows.
void ReportSlices::copyRows(QTextTable &table, int from, int to, QTextDocument &into) const
{
    auto *report = const_cast<QTextDocument *>(&m_report); // a cursor reads it, never writes
    const int head = headingRows(table);
    const int first = from == head ? 0 : from;
    QTextCursor end(&into);
    end.movePosition(QTextCursor::End);
    // A cell's content into another cell, with its formats.
    auto copyCell = [&](const QTextTableCell &source, QTextTableCell target) {
        target.setFormat(source.format());
        QTextCursor at = target.firstCursorPosition();
        at.setBlockFormat(source.firstCursorPosition().blockFormat());
        at.setBlockCharFormat(source.firstCursorPosition().blockCharFormat());
        if (source.lastPosition() > source.firstPosition()) {
            QTextCursor cell(report);
            cell.setPosition(source.firstPosition());
            cell.setPosition(source.lastPosition(), QTextCursor::KeepAnchor);
            at.insertFragment(QTextDocumentFragment(cell));
        }
    };

    QTextTable *copy = nullptr;
    if (to - first > 1 || table.columns() > 1) {
        // A selection across cells copies them as a table.
        QTextCursor rows(report);
        rows.setPosition(table.cellAt(first, 0).firstPosition());
        rows.setPosition(table.cellAt(to - 1, table.columns() - 1).firstPosition(), QTextCursor::KeepAnchor);
        end.insertFragment(QTextDocumentFragment(rows));
        copy = qobject_cast<QTextTable *>(into.rootFrame()->childFrames().constLast());
    } else {
        copy = end.insertTable(1, 1);
        copyCell(table.cellAt(first, 0), copy->cellAt(0, 0));
    }
    copy->setFormat(table.format()); // its widths and heading rows; a copy keeps neither
    if (first == 0)
        return;
    copy->insertRows(0, head);
    for (int r = 0; r < head; ++r) {
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                copy->mergeCells(r, c, cell.rowSpan(), cell.columnSpan());
            copyCell(cell, copy->cellAt(r, c));
        }
    }
}

} // namespace vesk
