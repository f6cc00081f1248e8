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

} // namespace vesk
