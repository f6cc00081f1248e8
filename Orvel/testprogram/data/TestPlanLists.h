#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vesk {

class Database;

// The lists the plan editors show, read from the application database: the
// plans, the tests that can be put into a plan, and a plan's steps.
class TestPlanLists {
public:
    // The listed plan names, trimmed, in name order.
    static QStringList PlanNames(Database &db);
    // The stored spelling of a listed plan (trimmed, found ignoring case), or
    // an empty text when `name` lists no plan table; only such a name is
    // used as a table name.
    static QString ListedPlan(Database &db, const QString &name);

    struct Test {
        qint32 id = 0;
        QString name;
    };
    // Every test but the globals pseudo-test (id 1), in name order.
    static QList<Test> AvailableTests(Database &db);

    // The test names of steps 1, 2, ... of a listed plan, one per step, up to
    // the first missing step number. An unlisted plan has no steps.
    static QStringList PlanSteps(Database &db, const QString &plan);
};

} // namespace vesk
