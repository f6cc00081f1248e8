#pragma once

#include "BuildTestPlan.h"
#include "CatalogueText.h"
#include "Database.h"
#include "DuplicatePlanChooser.h"
#include "MergeProgress.h"

#include "common/Dialogs.h"
#include "common/FixedText.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace vesk {

class ConformPlan;
class MergeLog;

// Merges the test plans of a source application database into the target
// (the station's own): plans the target lacks are copied and conformed to the
// target's test definitions, plans both hold in different forms are settled
// by the operator (keep source, keep target, or cancel the merge). What had to
// change or stopped the merge is written to MergeLogFile.txt beside the target.
//
// The whole merge is one transaction on the target with the source attached
// read-only: Cancel or any error rolls it back, so the target is then exactly
// as it was; the file is compacted only after the commit (when a plan was
// replaced). Shows its own messages; throws nothing to the caller. Nothing
// else in the program may hold the target open during a merge (the
// compaction replaces the file).
class MergeAppDB {
public:
    enum class Outcome {
        Merged,    // committed: the plan lists must be refreshed
        Cancelled, // the operator cancelled at a duplicate plan; nothing kept
        Failed,    // an error stopped it; nothing kept
    };

    MergeAppDB(Dialogs &dialogs, CatalogueText catalogue);
    ~MergeAppDB();
    MergeAppDB(const MergeAppDB &) = delete;
    MergeAppDB &operator=(const MergeAppDB &) = delete;

    // Deleting a plan from the target or copying one into it failed in the last merge.
    VbBool DelAddFail() const { return m_delAddFail; }
    // The last merge wrote its log (and the log file remains).
    VbBool LogWritten() const { return m_logWritten; }
    // The duplicate-plan question; without one, a duplicate cancels the merge.
    void DupTestPlanForm(DuplicatePlanChooser *form) { m_dupForm = form; }
    void setProgress(MergeProgress *progress) { m_progress = progress; }

    Outcome MergeTestPlans(const QString &sourcePath, const QString &targetPath);

    // Test seam: installed on the merge's target connection for each merge.
    void setStatementHook(Database::StatementHook hook) { m_hook = std::move(hook); }

    // The database schema name under which the source is attached.
    static constexpr const char *SourceSchema = "merge_source";

private:
    enum class Side { Source, Target };

    void OpenMergeDbs();
    void CloseMergeDbs() noexcept;
    // Closes what the merge opened and keeps or removes its log; after a
    // commit, compacts the target when a plan was replaced.
    void FinishMerge(bool committed, MergeLog &log);
    bool CheckDbIdentity();
    Outcome mergePlans(MergeLog &log, ConformPlan &conform);
    // The target's own spelling of a plan's name, when the target has it.
    std::optional<QString> FindPlan(const QString &name);
    // Keep the target's plan names in step with its list.
    void addTargetPlan(const QString &name);
    void removeTargetPlan(const QString &name);
    Database::Rows planRows(Side side, const QString &plan);
    bool sourceHasRows(const QString &plan);
    // Why a plan the source lists cannot be read from it (no table of its
    // name, or one without the plan fields); empty when it can.
    QString sourcePlanProblem(const QString &plan);
    static bool ComparePlanRecord(const QVariantList &source, const QVariantList &target);
    bool CopyPlan(const QString &name);
    bool DeleteTargetPlan(const QString &targetName);
    QString AskDuplicate(const QString &name, const QString &targetName, const QString &reason);
    QStringList ListPlanSteps(Side side, const QString &plan);
    void showError(int textId, const QString &description, int titleId);
    QString text(int id) const { return m_catalogue ? m_catalogue(id) : QString(); }
    Database &target() { return m_store.database(); }
    static QString tableOf(Side side, const QString &plan);

    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    // Owns the merge's connection to the target and creates plan tables by
    // the store's own rules.
    BuildTestPlan m_store;
    DuplicatePlanChooser *m_dupForm = nullptr;
    MergeProgress *m_progress = nullptr;
    Database::StatementHook m_hook;
    // The target's plan names while a merge runs, in stored order, by their
    // NameRule key (names that are the same name are found as one).
    QHash<QString, QStringList> m_targetPlans;
    QString m_sourcePath;
    QString m_targetPath;
    bool m_sourceAttached = false;
    bool m_planReplaced = false;
    bool m_running = false;
    VbBool m_delAddFail = VbFalse;
    VbBool m_logWritten = VbFalse;
};

} // namespace vesk
