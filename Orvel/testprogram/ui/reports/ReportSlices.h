#pragma once

#include <QList>
#include <QtGlobal>

#include <memory>
#include <optional>

class QPaintDevice;
class QTextDocument;
class QTextFrame;
class QTextTable;

namespace vesk {

// A fitted report cut into documents that the text layout can each lay out
// whole. The layout keeps a position down a document as a 26.6 fixed-point
// number in 32 bits, so nothing it lays out may reach 2^31 / 64 device
// pixels (about 2,700 A4 pages at 1,200 dots per inch, fewer on a finer
// device): a longer document comes out with a wrong page count, and blank.
//
// The report is a run of units: its blocks, and its tables' rows below
// their heading rows (a table's first such row with the table's start). A
// slice is a run of whole units: cut between runs, or, in a table, between
// its rows, the next slice going on with the table under its heading rows
// again, as on a new page. How tall a slice can grow is told before it is
// laid out, from its text: a line of text is no taller than it is laid out
// by itself, in every font it takes, and a value has no more lines than its
// text needs at its column's width (which ColumnWidths fixes and the layout
// never narrows): two lines of a cell that wraps are always wider together
// than their column, and a line holds a letter at least. A page loses no
// more than its repeated heading rows and a line carried over to the next
// one. A slice is kept well below the layout's limit by that measure, and a
// table within a slice to some 128 pages by it, as the layout draws a page
// of a table with heading rows in time that grows with the table's pages.
class ReportSlices {
public:
    // `report`: a fitted document, its page size set, measured in the
    // pixels of `device`, where it is to be laid out.
    ReportSlices(const QTextDocument &report, QPaintDevice &device);
    ~ReportSlices();

    qsizetype count() const { return m_units.size(); }
    // Where a slice that starts with unit `first` ends (the unit after its
    // last): at the last that keeps it within its measure.
    qsizetype end(qsizetype first) const;

    // Units [first, last) as a document of their own, set like the report
    // (its type, its wrapping, its margin); its page size is for the caller
    // to set.
    struct Slice {
        std::unique_ptr<QTextDocument> document;
        qsizetype first = 0;
        qsizetype last = 0;
        // Where each unit is in the document: a block's position, or a
        // table of the document and the unit's row in it.
        struct Place {
            int position = -1;
            QTextFrame *frame = nullptr;
            int row = -1;
            bool tableStart = false;
        };
        QList<Place> places;
    };
    Slice slice(qsizetype first, qsizetype last) const;

    // Once a slice is laid out: the first of its units, but its first, that
    // does not end above `height`, and where it starts; none where there is
    // no such unit. What comes before it ends on the page of `ends`.
    struct Cut {
        qsizetype unit;
        qreal top;
        qreal ends; // where the unit before it ends
    };
    std::optional<Cut> cut(const Slice &slice, qreal height) const;

private:
    // A block or a frame of the report's body, or a row of one of its
    // tables below the heading rows (the first of them with the table's
    // start and its heading rows).
    struct Unit {
        QTextTable *table = nullptr; // a row of this table; none: a whole block or frame
        int row = 0;
        int start = 0; // a block or frame: where it starts and ends in the report
        int end = 0;
        qreal bound = 0;    // its height at the most
        qreal headings = 0; // its table's start and heading rows, at the most
    };

    void copyRows(QTextTable &table, int from, int to, QTextDocument &into) const;

    const QTextDocument &m_report;
    const qreal m_scale;
    qreal m_pageHeight = 0;
    qreal m_carried = 0; // a line carried over to the next page and a row's edges, at the most
    QList<Unit> m_units;
};

} // namespace vesk
