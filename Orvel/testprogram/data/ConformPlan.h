#pragma once

#include "CatalogueText.h"
#include "Database.h"
#include "MergeLog.h"

#include <QHash>
#include <QVariantList>

#include <optional>
#include <utility>

namespace vesk {

// Brings a plan that a merge put into the target (or kept there) into line
// with the target's own test definitions: rows the target cannot trust stop
// the merge, parameters and limits the target does not define for a test
// become placeholders (id 1, values 0), and every parameter and limit the
// target defines for a test and the plan lacks at a step where the test runs
// is added there with the target's defaults. Every change and refusal goes to
// the merge log. Works inside the merge's transaction: a refusal is thrown as
// an AppError and the merge undoes everything.
class ConformPlan {
public:
    static constexpr qint32 NullFieldError = qint32(0x80040201u);
    static constexpr qint32 ParmValueError = qint32(0x80040202u);
    static constexpr qint32 StepSequenceError = qint32(0x80040203u);

    // The seven fields of a plan row, in the order every check reads them.
    static const QStringList &planFields();
    // The same, quoted for a SELECT or INSERT field list.
    static const QString &planFieldList();
    // The order in which a merge reads a plan: the same on both sides, so equal
    // plans compare row by row; the row id settles ties as the rows were written.
    static const QString &planOrder();
    // The rows of a plan table (schema-qualified and quoted) in that order:
    // the seven fields, then the row id.
    static Database::Rows planRows(Database &db, const QString &table);

    // One object serves one merge: it reads the target's definitions once.
    ConformPlan(Database &target, MergeLog &log, CatalogueText catalogue);

    // plan names a plan table of the target (its main schema).
    void run(const QString &plan);

    // On the seven fields of a row.
    static bool IsNullRecord(const QVariantList &row);
    static bool HasNullField(const QVariantList &row);
    // The plan's steps jump by more than one somewhere (they may start at any number).
    bool CheckStepSequence(const QString &plan);
    // A row's parameter (its id read as a number) is coded and its value is
    // none of the codes (as the target defines them when run() last read its
    // definitions). A coded parameter without a list of codes accepts every value.
    bool CheckParmValue(double parm, const QVariant &value) const;
    // value is one of the comma-separated codes, each compared whole,
    // trimmed and without regard to case.
    static bool isCode(const QString &value, const QString &codes);

private:
    // A parameter or limit the target defines for a test: its id as a
    // number, and the stored id and default value(s) as read.
    struct Default {
        double id;
        QVariantList stored; // {Parm ID, Value} or {Spec ID, LL, UL}
    };
    // The target's definitions, read at the first plan rather than for each
    // plan or row.
    struct Definitions {
        // Per test, in stored order.
        QHash<double, QList<Default>> parms;
        QHash<double, QList<Default>> specs;
        // [Code Parm Info] of each coded parameter.
        QHash<double, QVariant> codes;
    };

    static bool defines(const QHash<double, QList<Default>> &defaults, double test, double id);
    void readDefinitions();
    // The first walk; returns the rows it read when it changed none of them.
    std::optional<Database::Rows> checkRows(const QString &plan);
    // Rows (the seven fields first) in step order, or in the merge's order.
    static bool hasStepGap(const Database::Rows &rowsByStep);
    // rows: the plan's rows in the merge's order.
    void addMissingDefaults(const QString &plan, const Database::Rows &rows);
    [[noreturn]] void refuse(qint32 number, int textId) const;

    Database &m_db;
    MergeLog &m_log;
    CatalogueText m_catalogue;
    Definitions m_definitions;
    bool m_definitionsRead = false;
};

} // namespace vesk
