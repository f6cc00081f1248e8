#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace vesk {

struct DefPublics;

// The rules of start-up and shut-down that need no window: how tall a grid of
// whole rows is, which grid columns take entries, and when leaving asks the
// operator first.
class StartupRules {
public:
    // The whole rows of rowHeight that fit in height, plus a fifth of a row
    // when asked; never less than one row. A row height of 0 or less leaves
    // the height as it is.
    static int wholeRowsHeight(int height, int rowHeight, bool addFifthOfRow);

    struct GridEntryColumns {
        QString grid;
        QList<int> columns;
        // The path-loss grid ends on a whole row; the others show a fifth more.
        bool addFifthOfRow;
    };
    // The grids in the order start-up fits them, with the columns the
    // operator types into (they take the window-background colour).
    static const QList<GridEntryColumns> &grids();

    // The exit question is asked only while the application, results and
    // path-loss databases are all open.
    static bool asksExitQuestion(const DefPublics &publics);

    // Where a frame saved at `wanted` opens on a screen whose free area is
    // `available`: never smaller than `minimum`, no larger than the area
    // (unless its minimum is), and moved the least so that it lies inside the
    // area; a frame larger than the area keeps its left and top edges on it.
    static QRect placeOnScreen(const QRect &wanted, const QSize &minimum, const QRect &available);
};

} // namespace vesk
