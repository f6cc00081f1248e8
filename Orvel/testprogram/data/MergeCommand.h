#pragma once

#include "DefPublics.h"
#include "MergeAppDB.h"

#include "common/Dialogs.h"

namespace vesk {

// The logic behind the Configuration tab's merge controls: choosing the
// source file and starting the merge. The window keeps the source path's text
// box (which the repair command shares) and refreshes its plan lists when the
// merge reports Merged.
class MergeCommand {
public:
    enum class Result {
        NotStarted, // no source path was given
        Merged,     // the plan lists must be refilled
        Cancelled,
        Failed,
    };

    MergeCommand(DefPublics &publics, Dialogs &dialogs, MergeAppDB &merge);

    // The browse button: returns the text the source box should hold, the
    // chosen file or, when the operator cancels, the current text.
    QString cmdSource_Click(const QString &currentSource);
    // The merge button. Closes the program's connection to the application
    // database for the merge and opens it again afterwards, whatever the outcome.
    Result cmdMergeDB_Click(const QString &sourceText);

private:
    QString text(int id) const { return m_publics.Catalogue ? m_publics.Catalogue(id) : QString(); }

    DefPublics &m_publics;
    Dialogs &m_dialogs;
    MergeAppDB &m_merge;
};

} // namespace vesk
