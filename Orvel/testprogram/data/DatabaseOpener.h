#pragma once

#include "CatalogueText.h"
#include "DefPublics.h"
#include "StationFileCheck.h"

#include "common/Dialogs.h"

#include <functional>

namespace vesk {

// Finds, opens and identifies the five database files at start-up, the way
// the main window's start-up does it: each file by its shared path (or its
// default place under the install root), checked by the DBName of its
// DatabaseID row; a wrong or unreadable file sends the operator to a file
// dialog until a matching file opens or the operator gives up. Giving up is
// returned to the caller (which ends start-up), never an exit from in here.
class DatabaseOpener {
public:
    enum class Outcome { Found, Cancelled };

    // appName is the test-application frame's FileName ("Orvel"); programDir
    // the folder of the running program.
    DatabaseOpener(DefPublics &publics, Dialogs &dialogs, QString appName, QString programDir);

    // Hides (false) and shows (true) the main window around the dialogs.
    void setMainWindowVisibility(std::function<void(bool)> setVisible)
    {
        m_setVisible = std::move(setVisible);
    }

    // The folder under which TestData/ and Results/ lie: the program's folder
    // cut just before "TESTPROGRAM" (any case) when its path holds that word,
    // else the program's folder itself (a build keeps its station beside the
    // program). Always ends in "/".
    static QString InstallRoot(const QString &programDir);

    // A file whose identity matches is also checked as `kind` before it is
    // accepted, and a results file must take a trial save, always rolled
    // back; a file that cannot be used, is damaged or is no database at all
    // is told with its name and the reason, and is left exactly as it was,
    // side files and all, with none added: it is only read until it passes
    // the check (or, where the engine must first apply a journal or log
    // beside it, a private copy beside it is checked instead). Only a configured or
    // default path that leads to no file goes to the file dialog without a
    // word. An accepted file loses what a check, compaction, clear, repair or
    // copy cut short left beside it (DatabaseCompactor::removeLeftovers,
    // ResultsUpkeep::removeLeftovers).
    Outcome FindDatabase(QString &path, const QString &defaultPath, Database &database,
                         const QString &description, const QString &expectedName, VbBool &opened,
                         StationFileCheck::Kind kind);

    // The five openers; each runs its upgrade step once its file is accepted.
    // An error of an upgrade step is thrown to the caller.
    Outcome OpenTestDataDb();
    Outcome OpenResultsDb();
    Outcome OpenPathLossDB();
    Outcome OpenResultsInfoDb();
    Outcome OpenFailureCodesDb();
    // All five in their order; stops at the first the operator gives up.
    Outcome OpenAll();

    // The frame window's caption: "VeSK", followed by " - " and the
    // application title when [Application Info] has one. Never fails.
    QString SetAppTitle();

private:
    QString text(int id) const;
    void setVisible(bool visible);
    // DBName of the first DatabaseID row; empty when it cannot be read.
    static QString readIdentity(Database &database);

    DefPublics &m_publics;
    Dialogs &m_dialogs;
    QString m_appName;
    QString m_programDir;
    std::function<void(bool)> m_setVisible;
};

} // namespace vesk
