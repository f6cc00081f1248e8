#pragma once

#include <QList>
#include <QtGlobal>

#include <memory>

class QPaintDevice;
class QTextDocument;
class QTextTable;

namespace vesk {

// A fitted report cut into documents that the text layout can each lay out
// whole. The layout keeps a position down a document as a 26.6 fixed-point
// number in 32 bits, so nothing it lays out may reach 2^31 / 64 device
// pixels (about 2,700 A4 pages at 1,200 dots per inch, fewer on a finer
// device): a longer document comes out with a wrong page count, and blank.
//
// The cuts fall between rows: between runs, or, in a table taller than a
// piece may be (the summary, a very long run), between its rows, the next
// piece going on with the table under its heading rows again. How tall a
// piece can grow is told before it is laid out, from its text: a line of
// text is no taller than it is laid out by itself, in every font it takes,
// and a value has no more lines than its text needs at its column's width
// (which ColumnWidths fixes and the layout never narrows): two lines of a
// cell that wraps are always wider together than their column, and a line
// holds a letter at least. A page loses no more than its repeated heading
// rows and a line carried over to the next one. A piece is kept well below
// the layout's limit by that measure.
class ReportPieces {
public:
    // The largest position the layout holds, in device pixels.
    static constexpr qreal LayoutLimit = 33554432.0;

    // `report`: a fitted document, its page size set, measured in the
    // pixels of `device`, where it is to be laid out.
    ReportPieces(const QTextDocument &report, QPaintDevice &device);
    ~ReportPieces();

    // How many pieces; one: the report is laid out whole, as it is.
    qsizetype count() const { return m_pieces.size(); }
    // Piece i as a document of its own, set like the report (its type, its
    // wrapping, its margin); its page size is for the caller to set.
    std::unique_ptr<QTextDocument> piece(qsizetype i) const;

private:
    // A block or a frame of the report's body, or a row of one of its
    // tables below the heading rows (the first of them with the table's
    // start and its heading rows).
    struct Unit {
        QTextTable *table = nullptr; // a row of this table; none: a whole block or frame
        int row = 0;
        int start = 0; // a block or frame: where it starts and ends in the report
        int end = 0;
    };
    struct Range {
        qsizetype first, last; // units [first, last)
    };

    void copyRows(QTextTable &table, int from, int to, QTextDocument &into) const;

    const QTextDocument &m_report;
    QList<Unit> m_units;
    QList<Range> m_pieces;
};

} // namespace vesk
