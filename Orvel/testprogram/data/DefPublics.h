#pragma once

#include "CatalogueText.h"
#include "Database.h"

#include "common/FixedText.h"

#include <QString>

namespace vesk {

// The part of the shared run state that the data layer sets and reads: the
// five open databases, their paths and opened flags, and the catalogue. The
// run layer adds the rest of the run's state.
struct DefPublics {
    // The run state's fixed-length texts: the plan's name (which names the
    // plan's table) and the phone's serial number, cut or padded with blanks.
    static constexpr int PlanNameWidth = 25;
    static constexpr int PhoneEsnWidth = 20;

    DefPublics() = default;
    DefPublics(const DefPublics &) = delete;
    DefPublics &operator=(const DefPublics &) = delete;

    // The five databases, opened once at start-up; every later user takes them
    // from here. A compaction reopens one in place, so holders keep a valid object.
    Database AppDb;
    Database ResultsDb;
    Database PathLossDb;
    Database ResultsInfoDb;
    Database FailureCodesDb;

    VbBool AppDbOpen = VbFalse;
    VbBool ResultsDbOpen = VbFalse;
    VbBool PathLossDbOpen = VbFalse;
    VbBool ResultsInfoDbOpen = VbFalse;
    VbBool FailureCodesDbOpen = VbFalse;

    // Full paths of the five files; empty means the default place.
    QString AppDataPath;
    QString ResultPath;
    QString PathDataPath;
    QString ResultInfoDataPath;
    QString FailureCodesDataPath;

    // RunID of the last stored run.
    qint32 LastRecord = 0;
    // The current test plan (= its table name), as a PlanNameWidth text.
    QString CurrentTestPlan;
    QString CurrentPhoneModel;
    // The channel standard of the last edited path-loss row: the next new
    // row's default (1 each time a path is shown).
    qint16 LastChanStdID = 0;

    CatalogueText Catalogue;
};

} // namespace vesk
