#include "BuildTestPlan.h"

#include "ColumnLimits.h"
#include "DatabaseErrorBox.h"
#include "ListedTable.h"
#include "TableNameRule.h"

#include "common/EventWait.h"

#include <algorithm>
#include <limits>

namespace vesk {

namespace {

const QString planNames = QStringLiteral("Test Plan Names");
const QString planField = QStringLiteral("Test Plan");
constexpr qint32 OverflowError = 6;

QString quoted(const QString &name) { return Database::quoteIdentifier(name); }

} // namespace

BuildTestPlan::BuildTestPlan(Dialogs &dialogs, CatalogueText catalogue)
    : m_dialogs(dialogs), m_catalogue(std::move(catalogue))
{
}

const QStringList &BuildTestPlan::fixedTables()
{
    static const QStringList tables{
        QStringLiteral("DatabaseID"),      QStringLiteral("Application Info"),
        QStringLiteral("Test Plan Names"), QStringLiteral("Test Names"),
        QStringLiteral("Spec Names"),      QStringLiteral("Parm Names"),
        QStringLiteral("Parms Per Test"),  QStringLiteral("Specs Per Test"),
    };
    return tables;
}

void BuildTestPlan::checkPlanName(const QString &name)
{
    TableNameRule::check(name, fixedTables(), QStringLiteral("plan"));
}

QList<ListedTable::Creation> BuildTestPlan::createStatements(const QString &name)
{
    const QString table = quoted(name);
    QList<ListedTable::Creation> statements{
        {name, ColumnLimits::createTable(name, {{QStringLiteral("Test Step"), QStringLiteral("INTEGER")},
                                                {QStringLiteral("Test ID"), QStringLiteral("LONG")},
                                                {QStringLiteral("Parm ID"), QStringLiteral("LONG")},
                                                {QStringLiteral("Spec ID"), QStringLiteral("LONG")},
                                                {QStringLiteral("Parm Value"), QStringLiteral("TEXT (50)")},
                                                {QStringLiteral("Spec LL"), QStringLiteral("DOUBLE")},
                                                {QStringLiteral("Spec UL"), QStringLiteral("DOUBLE")}})}};
    const std::pair<const char *, const char *> indexes[] = {
        {"Reference3", "Parm ID"}, {"Reference5", "Test ID"}, {"Reference6", "Spec ID"}};
    for (const auto &[base, column] : indexes) {
        const QString index = Database::indexName(QLatin1String(base), name);
        statements.append({index, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                      .arg(quoted(index), table, quoted(QLatin1String(column)))});
    }
    return statements;
}

void BuildTestPlan::showError(const QString &description, int titleId)
{
    DatabaseErrorBox::show(m_dialogs, m_catalogue, description, m_catalogue(titleId));
    EventWait::processPendingEvents();
}

QString BuildTestPlan::planTable() const { return quoted(m_currentPlan); }

void BuildTestPlan::Initialize(const QString &path)
{
    m_path = path.trimmed();
    m_db.open(m_path);
}

void BuildTestPlan::CloseDb() { m_db.close(); }

bool BuildTestPlan::TestPlanExists(const QString &name)
{
    m_duplicate = ListedTable::isListed(m_db, planNames, planField, name) ? VbTrue : VbFalse;
    return m_duplicate;
}

bool BuildTestPlan::CreatePlanTable(const QString &name)
{
    const QString plan = name.trimmed();
    try {
        ListedTable::create(m_db, planNames, planField, plan, createStatements, fixedTables(),
                            QStringLiteral("plan"));
        m_delAddFail = VbFalse;
        return true;
    } catch (const AppError &error) {
        showError(error.description(), 13023);
        m_delAddFail = VbTrue;
        return false;
    }
}

void BuildTestPlan::AddTestPlan(const QString &name)
{
    if (TestPlanExists(name))
        return;
    Database::Transaction transaction(m_db);
    if (!CreatePlanTable(name))
        return;
    const QString remembered = m_currentPlan;
    try {
        m_currentPlan = name.trimmed();
        AddGlobals();
        m_currentPlan = remembered;
        transaction.commit();
    } catch (const AppError &error) {
        // No plan without its step 0: the table goes with the failure.
        m_currentPlan = remembered;
        showError(error.description(), 13023);
        m_delAddFail = VbTrue;
    }
}

void BuildTestPlan::CopyTestPlan(const QString &name)
{
    if (TestPlanExists(name))
        return;
    Database::Transaction transaction(m_db);
    if (!CreatePlanTable(name))
        return;
    try {
        // Every row, step 0 included, each field into the field of its name.
        const QString source = planTable();
        QStringList fields;
        for (const Database::Column &column : m_db.columns(m_currentPlan))
            fields << quoted(column.name);
        if (fields.isEmpty())
            throw DatabaseError(
                DatabaseError::ItemNotFound,
                QStringLiteral("The plan '%1' has no table to copy from.").arg(m_currentPlan));
        m_db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                         .arg(quoted(name.trimmed()), fields.join(u','), source));
        transaction.commit();
    } catch (const AppError &error) {
        showError(error.description(), 13023);
        m_delAddFail = VbTrue;
    }
}

void BuildTestPlan::DeleteTestPlan(const QString &name)
{
    try {
        if (!ListedTable::drop(m_db, planNames, planField, name, fixedTables()))
            return;
    } catch (const AppError &error) {
        showError(error.description(), 13095);
        m_delAddFail = VbTrue;
        return;
    }
    DatabaseCompactor compactor(m_dialogs, m_catalogue, 13070, 13071);
    compactor.setFaultHook(m_compactionHook);
    compactor.CompactDb(m_db, m_path);
    m_delAddFail = VbFalse;
}

void BuildTestPlan::ClearTestPlan()
{
    m_db.execute(QStringLiteral("DELETE FROM %1 WHERE \"Test Step\" > -1").arg(planTable()));
}

qint16 BuildTestPlan::MaxTestStep()
{
    if (m_currentPlan.isEmpty())
        return 0;
    // A plan without rows has no highest step; it counts as 0, so the next
    // test goes to step 1.
    const QVariant max = m_db.scalar(QStringLiteral("SELECT max(\"Test Step\") FROM %1").arg(planTable()));
    if (max.isNull())
        return 0;
    // A step beyond 16 bits (written by another program) must not wrap round
    // into a negative step that later writes would land on.
    bool whole = false;
    const qint64 step = max.toLongLong(&whole);
    if (!whole || step < std::numeric_limits<qint16>::min() || step > std::numeric_limits<qint16>::max())
        throw DatabaseError(OverflowError,
                            QStringLiteral("Overflow: the highest step of the plan '%1' is %2, beyond "
                                           "the steps a plan can hold.")
                                .arg(m_currentPlan, max.toString()));
    return qint16(step);
}

bool BuildTestPlan::stepExists(qint16 step)
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"Test Step\" = ?").arg(planTable()),
                       {step})
               .toInt() > 0;
}

void BuildTestPlan::AddTest(qint16 testId)
{
    Database::Transaction transaction(m_db);
    const qint16 last = MaxTestStep();
    if (last >= std::numeric_limits<qint16>::max())
        throw DatabaseError(DatabaseError::BadName, QStringLiteral("The plan has no room for another step."));
    AddItem(qint16(last + 1), testId);
    transaction.commit();
}

void BuildTestPlan::InsertTest(qint16 step, qint16 testId)
{
    // Step 0 holds the plan's global parameters; tests start at step 1.
    if (step < 1)
        throw DatabaseError(DatabaseError::BadName,
                            QStringLiteral("A test cannot be put at step %1.").arg(step));
    Database::Transaction transaction(m_db);
    const qint16 last = MaxTestStep();
    if (last >= std::numeric_limits<qint16>::max())
        throw DatabaseError(DatabaseError::BadName, QStringLiteral("The plan has no room for another step."));
    if (!stepExists(step)) {
        AddItem(qint16(last + 1), testId);
    } else {
        // Steps S..last move up one together: the same outcome as moving
        // them one by one from the last down, in one pass over the table.
        m_db.execute(
            QStringLiteral("UPDATE %1 SET \"Test Step\" = \"Test Step\" + 1 WHERE \"Test Step\" >= ? "
                           "AND \"Test Step\" <= ?")
                .arg(planTable()),
            {step, last});
        AddItem(step, testId);
    }
    transaction.commit();
}

void BuildTestPlan::DeleteTest(qint16 step)
{
    if (step < 1)
        throw DatabaseError(DatabaseError::BadName, QStringLiteral("Step %1 cannot be deleted.").arg(step));
    Database::Transaction transaction(m_db);
    const qint16 last = MaxTestStep();
    if (!stepExists(step))
        return;
    m_db.execute(QStringLiteral("DELETE FROM %1 WHERE \"Test Step\" = ?").arg(planTable()), {step});
    m_db.execute(QStringLiteral("UPDATE %1 SET \"Test Step\" = \"Test Step\" - 1 WHERE \"Test Step\" > ? "
                                "AND \"Test Step\" <= ?")
                     .arg(planTable()),
                 {step, last});
    transaction.commit();
}

void BuildTestPlan::AddGlobals() { AddItem(0, 1); }

void BuildTestPlan::AddItem(qint16 step, qint16 testId)
{
    if (m_currentPlan.isEmpty())
        return;
    Database::Transaction transaction(m_db);
    const Database::Rows limits =
        m_db.query(QStringLiteral("SELECT \"Spec ID\", \"LL\", \"UL\", \"Test Id\" FROM "
                                  "\"Specs Per Test\" WHERE \"Test Id\" = ? ORDER BY rowid"),
                   {testId});
    const Database::Rows parms =
        m_db.query(QStringLiteral("SELECT \"Parm ID\", \"Value\", \"Test Id\" FROM "
                                  "\"Parms Per Test\" WHERE \"Test Id\" = ? ORDER BY rowid"),
                   {testId});
    // Parameters and limits side by side, by position; the shorter side is
    // filled with the placeholders (id 1, value "0", limits 0).
    const int rows = std::max({parms.size(), limits.size(), 1});
    Database::Statement insert =
        m_db.prepare(QStringLiteral("INSERT INTO %1 (\"Test Step\", \"Test ID\", \"Parm ID\", \"Spec ID\", "
                                    "\"Parm Value\", \"Spec LL\", \"Spec UL\") VALUES (?, ?, ?, ?, ?, ?, ?)")
                         .arg(planTable()));
    for (int i = 0; i < rows; ++i) {
        const bool hasParm = i < parms.size();
        const bool hasLimit = i < limits.size();
        insert.execute({step, testId, hasParm ? parms.value(i, QStringLiteral("Parm ID")) : QVariant(1),
                        hasLimit ? limits.value(i, QStringLiteral("Spec ID")) : QVariant(1),
                        hasParm ? parms.value(i, QStringLiteral("Value")) : QVariant(QStringLiteral("0")),
                        hasLimit ? limits.value(i, QStringLiteral("LL")) : QVariant(0.0),
                        hasLimit ? limits.value(i, QStringLiteral("UL")) : QVariant(0.0)});
    }
    transaction.commit();
}

} // namespace vesk
