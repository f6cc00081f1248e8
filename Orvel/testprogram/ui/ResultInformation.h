#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QString>
#include <functional>

namespace vesk {

class Database;

// What the results-information database tells the operator about a result:
// the Customer Information stored for a result title, shown when the operator
// clicks a result line after a run.
class ResultInformation {
public:
    // Shows a line's title and its information in the information window
    // (frmInfo::showResultInformation).
    using Show = std::function<void(const QString &title, const QString &information)>;

    ResultInformation(Database &resultsInfoDb, CatalogueText catalogue);

    // The information stored for the title (blanks around it do not count),
    // found by its Test Title or, for a demonstration run's title, by its
    // Code Test Title; or 13293 when there is none: no row, an empty (Null)
    // field, no database.
    QString GetResultCustomerInfo(const QString &title);

    // A click on a result line. Only with result information allowed (extended
    // feature 0) and no run in progress (the Start button visible): the
    // information stored for the line's title, which is its text up to the
    // first "@", goes to the window with the whole line as its title. An
    // error ends the click without a message. True when shown.
    bool lvwResults_ItemClick(const QString &lineText, bool resultsInfoAllowed, bool startButtonVisible,
                              const Show &show);

private:
    Database &m_db;
    CatalogueText m_catalogue;
};

} // namespace vesk
