#pragma once

#include <QList>

#include <optional>

class QPaintDevice;
class QTextDocument;

namespace vesk {

// How a printed report's tables share the page's width among their columns.
// What never breaks (a heading, a date, a number, a code) keeps its whole
// width; free text gets its longest word where the page has room and wraps
// between its words; only a word wider than the share the page can give its
// column is broken inside, at the column's edge.
class ColumnWidths {
public:
    // What one column asks for, as widths of text (its cells' padding apart).
    struct Needs {
        qreal least = 0;       // what never breaks: its heading and its unbroken values
        qreal word = 0;        // its widest word of free text (at least `least`)
        qreal whole = 0;       // its widest value on one line (at least `word`), blanks
                               // at the end of free text apart: they hang past the line's end
        bool freeText = false; // whether it holds text that may wrap
    };

    // The columns' widths within `width`. Where every value fits on one
    // line, each column has that and the columns of free text (or, with
    // none, all) share the room left alike. Else each
    // column has its widest word and the room left is shared by what the
    // columns lack of their whole values; where the words do not all fit,
    // the widest give way alike: each breaks into as few pieces as the page
    // allows and its column asks for one piece. None when the columns'
    // least alone are wider than `width`.
    static std::optional<QList<qreal>> share(const QList<Needs> &columns, qreal width);

    // Sets the columns' widths of every table of a document by share(), the
    // tables spanning the width of its page on `device`, as fixed widths
    // that the layout keeps. What each column asks for is measured from its
    // cells' text alone (a cell across several columns asks each for an even
    // share of its widest word), each line laid out
    // by itself as the document's layout lays it out, in the fonts the
    // document sets it in (its default font as it is now) and in the
    // device's pixels, so that trying a type size never lays the whole
    // document out. Returns the share of their widest words that the tables
    // can give whole: 1 or more when every word fits, less when one has to
    // break. A table whose unbroken values do not fit is left as it is,
    // unless `lastSize`: then, so that no value is lost at the page's edge,
    // even those values wrap.
    static qreal fit(QTextDocument &document, QPaintDevice &device, bool lastSize);
};

} // namespace vesk
