#include "MergeAppDB.h"

#include "ConformPlan.h"
#include "DatabaseCompactor.h"
#include "DatabaseFiles.h"
#include "ListedTable.h"
#include "MergeLog.h"
#include "NameRule.h"

#include "common/EventWait.h"
#include "common/NumberText.h"

#include <QFile>
#include <QScopeGuard>

#include <cmath>

namespace vesk {

namespace {

QString quoted(const QString &name) { return Database::quoteIdentifier(name); }

// Two stored numbers of one type and value, which therefore read as the same
// text (0 and -0 do not); most fields of two equal plans are such, and
// comparing them needs no text.
bool sameStoredNumber(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::LongLong)
        return a.toLongLong() == b.toLongLong();
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x == y && std::signbit(x) == std::signbit(y);
    }
    return false;
}

constexpr qint32 IdentityError = qint32(0x80040201u);
constexpr qint32 NoCurrentRecord = 3021;

} // namespace

MergeAppDB::MergeAppDB(Dialogs &dialogs, CatalogueText catalogue)
    : m_dialogs(dialogs), m_catalogue(catalogue), m_store(dialogs, std::move(catalogue))
{
}

MergeAppDB::~MergeAppDB() { CloseMergeDbs(); }

QString MergeAppDB::tableOf(Side side, const QString &plan)
{
    return (side == Side::Source ? QLatin1String(SourceSchema) : QLatin1String("main")) + u'.' + quoted(plan);
}

void MergeAppDB::showError(int textId, const QString &description, int titleId)
{
    m_dialogs.messageBox(text(textId) + u' ' + description, text(titleId), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
    EventWait::processPendingEvents();
}

void MergeAppDB::OpenMergeDbs()
{
    Database::checkDatabaseFile(m_sourcePath);
    // Merging a file into itself would replace plans by themselves while the
    // file is attached twice; refused by whatever path names it.
    if (DatabaseFiles::sameFile(m_sourcePath, m_targetPath))
        throw DatabaseError(DatabaseError::BadName, text(13019));
    m_store.Initialize(m_targetPath);
    target().setStatementHook(m_hook);
    // The source is only read: the engine itself refuses any write to it.
    target().attach(m_sourcePath, QLatin1String(SourceSchema), Database::Mode::ReadOnly);
    m_sourceAttached = true;
}

void MergeAppDB::CloseMergeDbs() noexcept
{
    if (m_sourceAttached && target().isOpen()) {
        try {
            target().execute(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(SourceSchema)));
        } catch (const AppError &) {
            // Closing the connection below detaches it as well.
        }
    }
    m_sourceAttached = false;
    m_store.CloseDb();
}

bool MergeAppDB::CheckDbIdentity()
{
    auto identity = [&](const QString &schema, const QString &path) {
        const Database::Rows rows = target().query(
            QStringLiteral("SELECT \"DBName\", \"DBVersion\" FROM %1.\"DatabaseID\" ORDER BY rowid LIMIT 1")
                .arg(schema));
        if (rows.isEmpty())
            throw DatabaseError(NoCurrentRecord,
                                QStringLiteral("No current record: '%1' has no identity row.").arg(path));
        return rows.rows.first();
    };
    const QVariantList source = identity(QLatin1String(SourceSchema), m_sourcePath);
    const QVariantList target = identity(QStringLiteral("main"), m_targetPath);
    if (source.at(0).isNull() || target.at(0).isNull() || source.at(0).toString() != target.at(0).toString())
        return false;
    // Versions are read up to their second point: "1.00.0003" and "1.00.0001" are both 1.
    return num::Val(target.at(1).toString()) >= num::Val(source.at(1).toString());
}

std::optional<QString> MergeAppDB::FindPlan(const QString &name)
{
    const auto plans = m_targetPlans.constFind(NameRule::key(name));
    if (plans == m_targetPlans.cend())
        return std::nullopt;
    return plans->first();
}

void MergeAppDB::addTargetPlan(const QString &name) { m_targetPlans[NameRule::key(name)].append(name); }

void MergeAppDB::removeTargetPlan(const QString &name)
{
    const auto plans = m_targetPlans.find(NameRule::key(name));
    if (plans == m_targetPlans.end())
        return;
    plans->removeAll(name);
    if (plans->isEmpty())
        m_targetPlans.erase(plans);
}

Database::Rows MergeAppDB::planRows(Side side, const QString &plan)
{
    return ConformPlan::planRows(target(), tableOf(side, plan));
}

bool MergeAppDB::sourceHasRows(const QString &plan)
{
    return !target()
                .readRows(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(tableOf(Side::Source, plan)))
                .isEmpty();
}

QString MergeAppDB::sourcePlanProblem(const QString &plan)
{
    // The engine says which table a listed name reaches (it folds ASCII
    // letters only) and which of the fields that table has, as the
    // statements that read the plan will find them.
    const std::optional<QStringList> missing =
        target().lackedColumns(QLatin1String(SourceSchema), plan, ConformPlan::planFields());
    if (!missing)
        return QStringLiteral("the source database has no table of that name.");
    if (!missing->isEmpty())
        return QStringLiteral("its table lacks the fields %1.").arg(missing->join(QStringLiteral(", ")));
    return {};
}

bool MergeAppDB::ComparePlanRecord(const QVariantList &source, const QVariantList &target)
{
    for (int i = 0; i < ConformPlan::planFields().size(); ++i) {
        const QVariant &a = source.at(i);
        const QVariant &b = target.at(i);
        if (a.isNull() || b.isNull())
            return false;
        if (!sameStoredNumber(a, b) && a.toString().trimmed() != b.toString().trimmed())
            return false;
    }
    return true;
}

bool MergeAppDB::CopyPlan(const QString &name)
{
    // The store makes the table, its indexes, limits and name row by its own
    // rules (and tells the operator when it cannot); the source's rows are
    // the plan's rows, step 0 included, so the store writes none of its own.
    // The caller has found no plan of this name in the target.
    if (!m_store.CreatePlanTable(name)) {
        m_delAddFail = VbTrue;
        return false;
    }
    try {
        target().execute(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                .arg(tableOf(Side::Target, name), ConformPlan::planFieldList(), tableOf(Side::Source, name)));
        addTargetPlan(name);
        return true;
    } catch (const AppError &error) {
        showError(13492, error.description(), 13495);
        m_delAddFail = VbTrue;
        return false;
    }
}

bool MergeAppDB::DeleteTargetPlan(const QString &targetName)
{
    try {
        // The name was found in the target's list; the plan's table and row
        // go as a plan deleted on its own goes (a savepoint in the merge).
        ListedTable::drop(target(), QStringLiteral("Test Plan Names"), QStringLiteral("Test Plan"),
                          targetName, BuildTestPlan::fixedTables());
        m_planReplaced = true;
        removeTargetPlan(targetName);
        return true;
    } catch (const AppError &error) {
        showError(13492, error.description(), 13494);
        m_delAddFail = VbTrue;
        return false;
    }
}

QStringList MergeAppDB::ListPlanSteps(Side side, const QString &plan)
{
    const QString names = (side == Side::Source ? QLatin1String(SourceSchema) : QLatin1String("main")) +
                          QStringLiteral(".\"Test Names\"");
    const Database::Rows rows = target().query(
        QStringLiteral("SELECT p.\"Test Step\", n.\"Test Name\" FROM %1 AS n INNER JOIN %2 AS p "
                       "ON n.\"Test ID\" = p.\"Test ID\" WHERE p.\"Test Step\" > 0 ORDER BY n.\"Test Name\"")
            .arg(names, tableOf(side, plan)));
    QStringList steps;
    // One line per step, in step order, up to the first step the plan lacks.
    for (int step = 1;; ++step) {
        const auto found = std::find_if(rows.rows.begin(), rows.rows.end(), [&](const QVariantList &row) {
            return !row.at(0).isNull() && row.at(0).toDouble() == step;
        });
        if (found == rows.rows.end())
            break;
        steps << found->at(1).toString();
    }
    return steps;
}

QString MergeAppDB::AskDuplicate(const QString &name, const QString &targetName, const QString &reason)
{
    if (!m_dupForm)
        return DuplicatePlanChooser::Cancel;
    DuplicatePlanChooser::Question question;
    question.planName = name;
    question.caption = text(20701) + QStringLiteral(" - ") + name;
    question.reason = text(20702) + u' ' + reason;
    question.sourceSteps = ListPlanSteps(Side::Source, name);
    question.targetSteps = ListPlanSteps(Side::Target, targetName);
    // The normal pointer while the operator decides.
    m_dialogs.setBusy(false);
    const QString answer = m_dupForm->choose(question);
    m_dialogs.setBusy(true);
    EventWait::processPendingEvents();
    return answer;
}

MergeAppDB::Outcome MergeAppDB::mergePlans(MergeLog &log, ConformPlan &conform)
{
    // The target's plan names are kept here as the merge changes them, so a
    // plan is found without reading the table again for each one.
    m_targetPlans.clear();
    for (const QVariantList &row :
         target()
             .query(QStringLiteral("SELECT \"Test Plan\" FROM main.\"Test Plan Names\" ORDER BY rowid"))
             .rows)
        addTargetPlan(row.first().toString().trimmed());
    // The names are read once: the walk never depends on finding its place again.
    QStringList names;
    for (const QVariantList &row :
         target()
             .query(QStringLiteral("SELECT \"Test Plan\" FROM %1.\"Test Plan Names\" ORDER BY rowid")
                        .arg(QLatin1String(SourceSchema)))
             .rows)
        names << row.first().toString().trimmed();
    for (const QString &name : std::as_const(names)) {
        try {
            BuildTestPlan::checkPlanName(name);
        } catch (const AppError &error) {
            log.writeSkippedPlan(name, error.description());
            continue;
        }
        // A listed plan the source cannot give is left out as a refused name
        // is; the other plans still merge.
        if (const QString problem = sourcePlanProblem(name); !problem.isEmpty()) {
            log.writeSkippedPlan(name, problem);
            continue;
        }
        const std::optional<QString> targetName = FindPlan(name);
        if (!targetName) {
            // A source plan without rows is left out.
            if (!sourceHasRows(name))
                continue;
            if (target().nameInUse(name)) {
                log.writeSkippedPlan(name,
                                     QStringLiteral("the name is already used in the target database."));
                continue;
            }
            if (!CopyPlan(name))
                return Outcome::Failed;
            conform.run(name);
            continue;
        }

        const Database::Rows sourceRows = planRows(Side::Source, name);
        if (sourceRows.isEmpty())
            continue;
        const Database::Rows targetRows = planRows(Side::Target, *targetName);
        int reason = 0;
        if (sourceRows.size() != targetRows.size()) {
            reason = 13472;
        } else {
            for (int i = 0; i < sourceRows.size() && reason == 0; ++i) {
                if (!ComparePlanRecord(sourceRows.rows.at(i), targetRows.rows.at(i)))
                    reason = 13473;
            }
        }
        if (reason == 0)
            continue;

        const QString answer = AskDuplicate(name, *targetName, text(reason));
        if (answer == DuplicatePlanChooser::Source) {
            if (!DeleteTargetPlan(*targetName) || !CopyPlan(name))
                return Outcome::Failed;
            conform.run(name);
        } else if (answer == DuplicatePlanChooser::Target) {
            conform.run(*targetName);
        } else if (answer == DuplicatePlanChooser::Cancel) {
            return Outcome::Cancelled;
        }
    }
    return Outcome::Merged;
}

void MergeAppDB::FinishMerge(bool committed, MergeLog &log)
{
    if (!committed && log.changesLogged()) {
        try {
            log.writeRolledBack();
        } catch (const AppError &) {
            // The entries above stay; the message still says the merge stopped.
        }
    }
    if (committed && m_sourceAttached) {
        try {
            target().execute(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(SourceSchema)));
            m_sourceAttached = false;
        } catch (const AppError &) {
            // Still attached: the compaction is skipped; closing detaches it.
        }
    }
    // A replaced plan leaves free pages; the merge is kept whatever the
    // compaction's outcome (it tells the operator itself when it fails).
    if (committed && m_planReplaced && !m_sourceAttached) {
        DatabaseCompactor compactor(m_dialogs, m_catalogue, 13492, 13493);
        compactor.CompactDb(target(), m_targetPath);
    }
    CloseMergeDbs();
    m_logWritten = log.written() ? VbTrue : VbFalse;
    log.close();
}

MergeAppDB::Outcome MergeAppDB::MergeTestPlans(const QString &sourcePath, const QString &targetPath)
{
    // The questions and messages let events run; a second merge must not
    // start inside the first.
    if (m_running)
        return Outcome::Failed;
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    m_delAddFail = VbFalse;
    m_logWritten = VbFalse;
    m_planReplaced = false;
    std::optional<BusyCursor> busy(std::in_place, m_dialogs);
    if (m_progress)
        m_progress->NewTextBox(text(13470));
    m_sourcePath = sourcePath.trimmed();
    m_targetPath = targetPath.trimmed();

    struct Failure {
        QString description;
        int title;
    };
    std::optional<Failure> failure;
    Outcome outcome = Outcome::Failed;
    bool committed = false;

    MergeLog log(target(), m_catalogue);
    ConformPlan conform(target(), log, m_catalogue);
    const QString logPath = MergeLog::pathFor(m_targetPath);
    QFile::remove(logPath);
    try {
        log.open(logPath);
    } catch (const AppError &error) {
        failure = Failure{error.description(), 13477};
    }
    if (!failure) {
        try {
            OpenMergeDbs();
        } catch (const AppError &error) {
            failure = Failure{error.description(), 13478};
        }
    }
    if (!failure) {
        int trapTitle = 13481;
        try {
            // Everything below is undone together unless the merge runs to its end.
            Database::Transaction transaction(target());
            trapTitle = 13480;
            if (!CheckDbIdentity()) {
                log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("DBRevision"));
                throw AppError(IdentityError, text(13471));
            }
            trapTitle = 13481;
            outcome = mergePlans(log, conform);
            if (outcome == Outcome::Merged) {
                transaction.commit();
                committed = true;
            }
        } catch (const AppError &error) {
            outcome = Outcome::Failed;
            failure = Failure{error.description(), trapTitle};
        }
    }

    FinishMerge(committed, log);

    busy.reset();
    if (failure)
        showError(13476, failure->description, failure->title);
    if (m_progress)
        m_progress->CloseInfo();
    EventWait::processPendingEvents();
    if (committed) {
        QString message = text(13474);
        if (m_logWritten)
            message += QStringLiteral("\r\n") + text(13475);
        m_dialogs.messageBox(message, QString());
    }
    return outcome;
}

} // namespace vesk
