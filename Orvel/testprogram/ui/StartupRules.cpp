#include "StartupRules.h"

#include "Orvel/testprogram/data/DefPublics.h"

#include <algorithm>

namespace vesk {

int StartupRules::wholeRowsHeight(int height, int rowHeight, bool addFifthOfRow)
{
    if (rowHeight <= 0)
        return height;
    // A grid always keeps room for one row, however short it was drawn.
    const int rows = std::max(1, height / rowHeight);
    return rows * rowHeight + (addFifthOfRow ? rowHeight / 5 : 0);
}

const QList<StartupRules::GridEntryColumns> &StartupRules::grids()
{
    static const QList<GridEntryColumns> list{{QStringLiteral("grdSpecs"), {1, 2}, true},
                                              {QStringLiteral("grdParms"), {1}, true},
                                              {QStringLiteral("grdGlobals"), {1}, true},
                                              {QStringLiteral("grdPhones"), {0, 1}, true},
                                              {QStringLiteral("grdPathLoss"), {0, 1, 2, 3}, false}};
    return list;
}

bool StartupRules::asksExitQuestion(const DefPublics &publics)
{
    return publics.AppDbOpen && publics.ResultsDbOpen && publics.PathLossDbOpen;
}

QRect StartupRules::placeOnScreen(const QRect &wanted, const QSize &minimum, const QRect &available)
{
    const QSize size = wanted.size().boundedTo(available.size()).expandedTo(minimum);
    // The right and bottom edges stay on the area as long as the size allows;
    // the left and top ones always do.
    const int left =
        std::max(available.left(), std::min(wanted.left(), available.right() + 1 - size.width()));
    const int top = std::max(available.top(), std::min(wanted.top(), available.bottom() + 1 - size.height()));
    return QRect(QPoint(left, top), size);
}

} // namespace vesk
