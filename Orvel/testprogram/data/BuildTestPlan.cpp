#include "BuildTestPlan.h"

#include "ColumnLimits.h"
#include "DefPublics.h"
#include "TableNameRule.h"

#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <utility>

namespace vesk {

namespace {

constexpr qint32 OverflowError = 6;

QString quoted(const QString &name) { return Database::quoteIdentifier(name); }

} // namespace

BuildTestPlan::BuildTestPlan(Dialogs &dialogs, CatalogueText catalogue)
    : ListedTableStore(dialogs, std::move(catalogue),
                       {QStringLiteral("Test Plan Names"), QStringLiteral("Test Plan"),
                        QStringLiteral("plan"), DefPublics::PlanNameWidth, fixedTables(), &createStatements,
                        13023, 13095})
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
    TableNameRule::check(name, DefPublics::PlanNameWidth, fixedTables(), QStringLiteral("plan"));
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

QString BuildTestPlan::planTable() const { return quoted(m_currentPlan); }

bool BuildTestPlan::CreatePlanTable(const QString &name) { return createListed(name); }

void BuildTestPlan::AddTestPlan(const QString &name)
{
    // The new plan is made current for its step 0 only.
    addListed(name, [this](const QString &plan) {
        const QString remembered = std::exchange(m_currentPlan, plan);
        const auto restore = qScopeGuard([&] { m_currentPlan = remembered; });
        AddGlobals();
    });
}

void BuildTestPlan::CopyTestPlan(const QString &name)
{
    addListed(name, [this](const QString &plan) {
        // Every row, step 0 included, each field into the field of its name.
        QStringList fields;
        for (const Database::Column &column : database().columns(m_currentPlan))
            fields << column.name;
        if (fields.isEmpty())
            throw noSource(m_currentPlan);
        copyRows(m_currentPlan, plan, fields);
    });
}

void BuildTestPlan::DeleteTestPlan(const QString &name) { deleteListed(name); }

void BuildTestPlan::ClearTestPlan()
{
    database().execute(QStringLiteral("DELETE FROM %1 WHERE \"Test Step\" > -1").arg(planTable()));
}

qint16 BuildTestPlan::MaxTestStep()
{
    if (m_currentPlan.isEmpty())
        return 0;
    // A plan without rows has no highest step; it counts as 0, so the next
    // test goes to step 1.
    const QVariant max =
        database().scalar(QStringLiteral("SELECT max(\"Test Step\") FROM %1").arg(planTable()));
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
    return database()
               .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"Test Step\" = ?").arg(planTable()),
                       {step})
               .toInt() > 0;
}

void BuildTestPlan::AddTest(qint16 testId)
{
    Database::Transaction transaction(database());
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
    Database::Transaction transaction(database());
    const qint16 last = MaxTestStep();
    if (last >= std::numeric_limits<qint16>::max())
        throw DatabaseError(DatabaseError::BadName, QStringLiteral("The plan has no room for another step."));
    if (!stepExists(step)) {
        AddItem(qint16(last + 1), testId);
    } else {
        // Steps S..last move up one together: the same outcome as moving
        // them one by one from the last down, in one pass over the table.
        database().execute(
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
    Database::Transaction transaction(database());
    const qint16 last = MaxTestStep();
    if (!stepExists(step))
        return;
    database().execute(QStringLiteral("DELETE FROM %1 WHERE \"Test Step\" = ?").arg(planTable()), {step});
    database().execute(
        QStringLiteral("UPDATE %1 SET \"Test Step\" = \"Test Step\" - 1 WHERE \"Test Step\" > ? "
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
    Database::Transaction transaction(database());
    const Database::Rows limits =
        database().query(QStringLiteral("SELECT \"Spec ID\", \"LL\", \"UL\", \"Test Id\" FROM "
                                        "\"Specs Per Test\" WHERE \"Test Id\" = ? ORDER BY rowid"),
                         {testId});
    const Database::Rows parms =
        database().query(QStringLiteral("SELECT \"Parm ID\", \"Value\", \"Test Id\" FROM "
                                        "\"Parms Per Test\" WHERE \"Test Id\" = ? ORDER BY rowid"),
                         {testId});
    // Parameters and limits side by side, by position; the shorter side is
    // filled with the placeholders (id 1, value "0", limits 0).
    const int rows = std::max({parms.size(), limits.size(), 1});
    Database::Statement insert = database().prepare(
        QStringLiteral("INSERT INTO %1 (\"Test Step\", \"Test ID\", \"Parm ID\", \"Spec ID\", "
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
