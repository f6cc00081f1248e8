#pragma once

#include "ListedTableStore.h"

namespace vesk {

// The test-plan store: creates, copies, clears and deletes plan tables with
// their [Test Plan Names] rows, and adds, inserts and deletes tests at steps
// keeping the steps 1..n without gaps. Works on its own connection to the
// application database. Every command that writes more than one statement is
// one transaction: a failure leaves the file as it was.
//
// Plan names name tables, so they are checked before they reach SQL: trimmed,
// 1 to DefPublics::PlanNameWidth characters, no "]" or control character, not a table or index the
// file already has, and unique without regard to case.
class BuildTestPlan : public ListedTableStore {
public:
    BuildTestPlan(Dialogs &dialogs, CatalogueText catalogue);

    void CopyTestPlan(const QString &name);
    // An empty plan: its table, indexes and column limits and its name row,
    // without the step 0 that AddTestPlan writes. For callers that fill the
    // table themselves inside their own transaction (a half-made plan stays
    // until that transaction rolls back). Returns false, and sets DelAddFail,
    // when the plan cannot be made (the store has told the operator).
    bool CreatePlanTable(const QString &name);
    void DeleteTestPlan(const QString &name);
    void AddTestPlan(const QString &name);
    // Step and test errors (a missing plan table, a step below 1) are thrown
    // to the caller after the transaction was rolled back.
    void InsertTest(qint16 step, qint16 testId);
    void DeleteTest(qint16 step);
    void AddGlobals();
    void ClearTestPlan();
    void AddItem(qint16 step, qint16 testId);
    void AddTest(qint16 testId);
    void setCurrentTestPlanName(const QString &name) { m_currentPlan = name.trimmed(); }
    QString CurrentTestPlanName() const { return m_currentPlan; }

    // Throws a DatabaseError that says why a name cannot name a new plan.
    static void checkPlanName(const QString &trimmedName);
    // The tables every application database has; no plan may take their names.
    static const QStringList &fixedTables();
    // The new plan table and its indexes.
    static QList<ListedTable::Creation> createStatements(const QString &trimmedName);

private:
    qint16 MaxTestStep();
    bool stepExists(qint16 step);
    QString planTable() const;

    QString m_currentPlan;
};

} // namespace vesk
