#include "ConformPlan.h"

#include "DatabaseError.h"

#include <optional>

namespace vesk {

namespace {

enum Field { TestStep, TestId, ParmId, SpecId, ParmValue, SpecLL, SpecUL, FieldCount };

QString quoted(const QString &name) { return Database::quoteIdentifier(name); }

QString table(const QString &plan) { return QStringLiteral("main.") + quoted(plan); }

// An id or step as the number the definition tables hold; the text "5 " of
// an old file reads as 5. A value that is no number is an error of the file.
QVariant number(const QVariant &value)
{
    // A stored number reads as itself (its text would read back to the same
    // double); only a text needs reading.
    const int type = value.isNull() ? QMetaType::UnknownType : value.typeId();
    bool ok = type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
    const double read = !ok                         ? value.toString().trimmed().toDouble(&ok)
                        : type == QMetaType::Double ? value.toDouble()
                                                    : double(value.toLongLong());
    if (!ok)
        throw DatabaseError(
            DatabaseError::Engine,
            QStringLiteral("Data type mismatch: '%1' is not a number.").arg(value.toString()));
    const qint64 whole = qint64(read);
    return double(whole) == read ? QVariant(whole) : QVariant(read);
}

} // namespace

const QStringList &ConformPlan::planFields()
{
    static const QStringList fields{
        QStringLiteral("Test Step"), QStringLiteral("Test ID"),    QStringLiteral("Parm ID"),
        QStringLiteral("Spec ID"),   QStringLiteral("Parm Value"), QStringLiteral("Spec LL"),
        QStringLiteral("Spec UL"),
    };
    return fields;
}

const QString &ConformPlan::planFieldList()
{
    static const QString list = [] {
        QStringList fields;
        for (const QString &field : planFields())
            fields << quoted(field);
        return fields.join(u", ");
    }();
    return list;
}

const QString &ConformPlan::planOrder()
{
    static const QString order = QStringLiteral(" ORDER BY \"Test Step\", \"Parm ID\", \"Spec ID\", rowid");
    return order;
}

ConformPlan::ConformPlan(Database &target, MergeLog &log, CatalogueText catalogue)
    : m_db(target), m_log(log), m_catalogue(std::move(catalogue))
{
}

void ConformPlan::refuse(qint32 number, int textId) const
{
    throw AppError(number, m_catalogue ? m_catalogue(textId) : QString(), QStringLiteral("VeSK"));
}

bool ConformPlan::IsNullRecord(const QVariantList &row)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (!row.value(i).isNull())
            return false;
    }
    return true;
}

bool ConformPlan::HasNullField(const QVariantList &row)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (row.value(i).isNull())
            return true;
    }
    return false;
}

bool ConformPlan::isCode(const QString &value, const QString &codes)
{
    const QString wanted = value.trimmed();
    const QStringList items = codes.split(u',');
    return std::any_of(items.begin(), items.end(), [&](const QString &code) {
        return code.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

bool ConformPlan::CheckParmValue(const QVariantList &row) const
{
    const auto coded = m_definitions.codes.constFind(number(row.at(ParmId)).toDouble());
    // A coded parameter without a list of codes accepts every value.
    if (coded == m_definitions.codes.constEnd() || coded->isNull())
        return false;
    return !isCode(row.at(ParmValue).toString(), coded->toString());
}

bool ConformPlan::CheckStepSequence(const QString &plan)
{
    return hasStepGap(
        m_db.query(QStringLiteral("SELECT \"Test Step\" FROM %1 ORDER BY \"Test Step\"").arg(table(plan))));
}

bool ConformPlan::hasStepGap(const Database::Rows &rowsByStep)
{
    for (int i = 1; i < rowsByStep.size(); ++i) {
        const double previous = number(rowsByStep.rows.at(i - 1).at(TestStep)).toDouble();
        const double step = number(rowsByStep.rows.at(i).at(TestStep)).toDouble();
        if (step != previous && step != previous + 1)
            return true;
    }
    return false;
}

void ConformPlan::readDefinitions()
{
    m_definitions = {};
    // A definition row without its ids defines nothing.
    auto ids = [](const QVariantList &row) {
        return !row.at(0).isNull() && !row.at(1).isNull()
                   ? std::optional(std::pair(number(row.at(0)).toDouble(), number(row.at(1)).toDouble()))
                   : std::nullopt;
    };
    for (const QVariantList &row :
         m_db.query(QStringLiteral("SELECT \"Test Id\", \"Parm ID\", \"Value\" FROM main.\"Parms Per Test\" "
                                   "ORDER BY rowid"))
             .rows) {
        if (const auto key = ids(row)) {
            m_definitions.parms[key->first].append(row.mid(1));
            m_definitions.parmOfTest.insert(*key);
        }
    }
    for (const QVariantList &row :
         m_db.query(QStringLiteral(
                        "SELECT \"Test Id\", \"Spec ID\", \"LL\", \"UL\" FROM main.\"Specs Per Test\" "
                        "ORDER BY rowid"))
             .rows) {
        if (const auto key = ids(row)) {
            m_definitions.specs[key->first].append(row.mid(1));
            m_definitions.specOfTest.insert(*key);
        }
    }
    for (const QVariantList &row :
         m_db.query(QStringLiteral("SELECT \"Parm ID\", \"Code Parm Info\" FROM main.\"Parm Names\" WHERE "
                                   "trim(\"Parm Type\") = '2' AND \"Parm ID\" IS NOT NULL ORDER BY rowid"))
             .rows) {
        const double parm = number(row.at(0)).toDouble();
        if (!m_definitions.codes.contains(parm))
            m_definitions.codes.insert(parm, row.at(1));
    }
}

std::optional<Database::Rows> ConformPlan::checkRows(const QString &plan)
{
    Database::Rows rows = m_db.query(
        QStringLiteral("SELECT %1, rowid FROM %2").arg(planFieldList(), table(plan)) + planOrder());
    bool changed = false;
    for (const QVariantList &row : std::as_const(rows.rows)) {
        const QVariant rowId = row.at(FieldCount);
        if (IsNullRecord(row)) {
            m_db.execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table(plan)), {rowId});
            m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("NullRecord"));
            changed = true;
            continue;
        }
        if (HasNullField(row)) {
            m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("NullField"));
            refuse(NullFieldError, 13496);
        }
        const QVariant test = number(row.at(TestId));
        const QVariant parm = number(row.at(ParmId));
        const QVariant spec = number(row.at(SpecId));
        if (CheckParmValue(row)) {
            m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("ParmValue"), parm.toInt(),
                                test.toInt());
            refuse(ParmValueError, 13497);
        }
        // Id 1 is the placeholder: "no parameter" or "no limit" in this row.
        const bool parmValid =
            parm.toDouble() == 1 || m_definitions.parmOfTest.contains({test.toDouble(), parm.toDouble()});
        if (!parmValid)
            m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("Removed"), parm.toInt(),
                                test.toInt());
        const bool specValid =
            spec.toDouble() == 1 || m_definitions.specOfTest.contains({test.toDouble(), spec.toDouble()});
        if (!specValid)
            m_log.WriteMergeLog(QStringLiteral("Spec"), QStringLiteral("Removed"), spec.toInt(),
                                test.toInt());

        QStringList assignments;
        if (!specValid)
            assignments << QStringLiteral("\"Spec ID\" = 1, \"Spec LL\" = 0, \"Spec UL\" = 0");
        if (!parmValid)
            assignments << QStringLiteral("\"Parm ID\" = 1, \"Parm Value\" = '0'");
        if (!assignments.isEmpty()) {
            m_db.execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table(plan), assignments.join(u", ")),
                {rowId});
            changed = true;
        }
    }
    if (changed)
        return std::nullopt;
    return rows;
}

void ConformPlan::addMissingDefaults(const QString &plan, const Database::Rows &rows)
{
    // What each step holds for its test: (step, test) -> parameter and limit ids.
    using StepTest = std::pair<double, double>;
    QList<StepTest> order;
    QHash<StepTest, QSet<double>> parmsAt;
    QHash<StepTest, QSet<double>> specsAt;
    for (const QVariantList &row : rows.rows) {
        const StepTest key{number(row.at(TestStep)).toDouble(), number(row.at(TestId)).toDouble()};
        if (order.isEmpty() || order.last() != key)
            order.append(key);
        parmsAt[key].insert(number(row.at(ParmId)).toDouble());
        specsAt[key].insert(number(row.at(SpecId)).toDouble());
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(table(plan), planFieldList());
    // Each step where a test runs gets the test's full set, not only the first.
    for (const StepTest &key : order) {
        const auto [step, test] = key;
        const QList<QVariantList> parms = m_definitions.parms.value(test);
        const QList<QVariantList> limits = m_definitions.specs.value(test);
        // The k-th parameter and the k-th limit share a row, as when a test is added to a plan.
        for (int k = 0; k < std::max(parms.size(), limits.size()); ++k) {
            const QVariantList parm = k < parms.size() ? parms.at(k) : QVariantList{};
            const QVariantList limit = k < limits.size() ? limits.at(k) : QVariantList{};
            const bool parmMissing = !parm.isEmpty() && !parmsAt[key].contains(number(parm.at(0)).toDouble());
            const bool limitMissing =
                !limit.isEmpty() && !specsAt[key].contains(number(limit.at(0)).toDouble());
            if (!parmMissing && !limitMissing)
                continue;
            m_db.execute(insert, {step, test, parmMissing ? parm.at(0) : QVariant(1),
                                  limitMissing ? limit.at(0) : QVariant(1),
                                  parmMissing ? parm.at(1) : QVariant(QStringLiteral("0")),
                                  limitMissing ? limit.at(1) : QVariant(0),
                                  limitMissing ? limit.at(2) : QVariant(0)});
            if (parmMissing) {
                parmsAt[key].insert(number(parm.at(0)).toDouble());
                m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("Added"),
                                    number(parm.at(0)).toInt(), int(test));
            }
            if (limitMissing) {
                specsAt[key].insert(number(limit.at(0)).toDouble());
                m_log.WriteMergeLog(QStringLiteral("Spec"), QStringLiteral("Added"),
                                    number(limit.at(0)).toInt(), int(test));
            }
        }
    }
}

void ConformPlan::run(const QString &plan)
{
    m_log.setPlanName(plan);
    // A merge writes plans only, never the definitions: one read serves every
    // plan it brings into line.
    if (!m_definitionsRead) {
        readDefinitions();
        m_definitionsRead = true;
    }
    // The rows the first walk read are the plan's rows, in the order both
    // later steps read them, unless it deleted or edited one: then they are
    // read again.
    std::optional<Database::Rows> rows = checkRows(plan);
    if (!rows)
        rows =
            m_db.query(QStringLiteral("SELECT %1 FROM %2").arg(planFieldList(), table(plan)) + planOrder());
    // The merge's order sorts by step first: its steps are in step order.
    if (hasStepGap(*rows)) {
        m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("TestStepSeq"));
        refuse(StepSequenceError, 13498);
    }
    addMissingDefaults(plan, *rows);
}

} // namespace vesk
