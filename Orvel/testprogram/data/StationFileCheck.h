#pragma once

#include "CatalogueText.h"

#include <QString>

namespace vesk {

class Database;

// Whether a station database file whose identity matched can be used as it
// is: the check that start-up makes before it changes anything in the file
// (its upgrade step and column limits come after). The first part only
// reads; the second, for the results file, lets the file answer whether a
// run can be saved in it, and undoes all it wrote.
//
// A file is usable when this user may write it and its folder (where the
// engine keeps the journal of every write), and when every table the
// program writes to is a table (not a view) with every column the program
// writes. The results database must also have a Configuration row to number
// runs from and a TestResults the upgrade can give its key ID.
class StationFileCheck {
public:
    enum class Kind { Application, Results, PathLoss, ResultsInfo, FailureCodes };

    // Why the file at `path`, open in db (read-only will do, or a copy of
    // it), cannot be used, naming the file and what is wrong; empty when it can.
    static QString whyUnusable(Database &db, Kind kind, const QString &path);

    // Why a run cannot be saved in the results file at `path` that passed
    // the check above, open in db for writing (the file itself, or a copy of
    // it): the upgrade and a trial save (ResultsStore::whyARunCannotBeSaved)
    // in one transaction that is always rolled back. Empty when it can, and
    // for the other kinds of file.
    static QString whyRunsCannotBeSaved(Database &db, Kind kind, const QString &path,
                                        const CatalogueText &catalogue);
};

} // namespace vesk
