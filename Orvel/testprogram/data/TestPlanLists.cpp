#include "TestPlanLists.h"

#include "BuildTestPlan.h"
#include "Database.h"
#include "ListedTable.h"
#include "TableNameRule.h"

#include <QHash>

namespace vesk {

QStringList TestPlanLists::PlanNames(Database &db)
{
    QStringList names;
    const Database::Rows rows = db.query(QStringLiteral(
        "SELECT \"Test Plan\" FROM \"Test Plan Names\" ORDER BY \"Test Plan\" COLLATE NOCASE"));
    for (const QVariantList &row : rows.rows)
        names << row.at(0).toString().trimmed();
    return names;
}

QString TestPlanLists::ListedPlan(Database &db, const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    const QString listed =
        ListedTable::listedName(db, QStringLiteral("Test Plan Names"), QStringLiteral("Test Plan"), wanted);
    if (listed.isEmpty() || TableNameRule::isOwnTable(listed, BuildTestPlan::fixedTables()) ||
        !db.tableExists(listed))
        return {};
    return listed;
}

QList<TestPlanLists::Test> TestPlanLists::AvailableTests(Database &db)
{
    QList<Test> tests;
    const Database::Rows rows =
        db.query(QStringLiteral("SELECT \"Test ID\", \"Test Name\" FROM \"Test Names\" WHERE \"Test ID\" > 1 "
                                "ORDER BY \"Test Name\" COLLATE NOCASE"));
    for (const QVariantList &row : rows.rows)
        tests.append({row.at(0).toInt(), row.at(1).toString()});
    return tests;
}

QStringList TestPlanLists::PlanSteps(Database &db, const QString &plan)
{
    const QString table = ListedPlan(db, plan);
    if (table.isEmpty())
        return {};
    const QString t = Database::quoteIdentifier(table);
    const Database::Rows rows = db.query(
        QStringLiteral(
            "SELECT DISTINCT %1.\"Test Step\", \"Test Names\".\"Test Name\" FROM \"Test Names\" "
            "INNER JOIN %1 ON \"Test Names\".\"Test ID\" = %1.\"Test ID\" WHERE %1.\"Test Step\" > 0")
            .arg(t));
    QHash<int, QString> names;
    for (const QVariantList &row : rows.rows) {
        const int step = row.at(0).toInt();
        if (!names.contains(step))
            names.insert(step, row.at(1).toString());
    }
    // One line per step, in step order, ending at the first gap.
    QStringList steps;
    for (int step = 1; names.contains(step); ++step)
        steps << names.value(step);
    return steps;
}

} // namespace vesk
