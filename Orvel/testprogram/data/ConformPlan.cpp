#include "ConformPlan.h"

#include "DatabaseError.h"

namespace vesk {

namespace {

enum Field { TestStep, TestId, ParmId, SpecId, ParmValue, SpecLL, SpecUL, FieldCount };

QString quoted(const QString &name) { return Database::quoteIdentifier(name); }

QString table(const QString &plan) { return QStringLiteral("main.") + quoted(plan); }

// An id or step as the number the definition tables hold; the text "5 " of
// an old file reads as 5. A value that is no number is an error of the file.
QVariant number(const QVariant &value)
{
    bool ok = false;
    const double read = value.toString().trimmed().toDouble(&ok);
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

QString ConformPlan::planFieldList()
{
    QStringList fields;
    for (const QString &field : planFields())
        fields << quoted(field);
    return fields.join(u", ");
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

bool ConformPlan::CheckParmValue(const QVariantList &row)
{
    const Database::Rows coded =
        m_db.query(QStringLiteral("SELECT \"Code Parm Info\" FROM main.\"Parm Names\" WHERE \"Parm ID\" = ? "
                                  "AND trim(\"Parm Type\") = '2'"),
                   {number(row.at(ParmId))});
    if (coded.isEmpty())
        return false;
    const QVariant codes = coded.rows.first().first();
    // A coded parameter without a list of codes accepts every value.
    if (codes.isNull())
        return false;
    return !isCode(row.at(ParmValue).toString(), codes.toString());
}

bool ConformPlan::CheckStepSequence(const QString &plan)
{
    const Database::Rows steps =
        m_db.query(QStringLiteral("SELECT \"Test Step\" FROM %1 ORDER BY \"Test Step\"").arg(table(plan)));
    for (int i = 1; i < steps.size(); ++i) {
        const double previous = number(steps.rows.at(i - 1).first()).toDouble();
        const double step = number(steps.rows.at(i).first()).toDouble();
        if (step != previous && step != previous + 1)
            return true;
    }
    return false;
}

bool ConformPlan::defined(const char *definitions, const char *idField, const QVariant &test,
                          const QVariant &id)
{
    return !m_db.query(QStringLiteral("SELECT 1 FROM main.%1 WHERE \"Test Id\" = ? AND %2 = ? LIMIT 1")
                           .arg(quoted(QLatin1String(definitions)), quoted(QLatin1String(idField))),
                       {test, id})
                .isEmpty();
}

void ConformPlan::checkRows(const QString &plan)
{
    const Database::Rows rows = m_db.query(
        QStringLiteral("SELECT %1, rowid FROM %2").arg(planFieldList(), table(plan)) + planOrder());
    for (const QVariantList &row : rows.rows) {
        const QVariant rowId = row.at(FieldCount);
        if (IsNullRecord(row)) {
            m_db.execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table(plan)), {rowId});
            m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("NullRecord"));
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
        const bool parmValid = parm.toDouble() == 1 || defined("Parms Per Test", "Parm ID", test, parm);
        if (!parmValid)
            m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("Removed"), parm.toInt(),
                                test.toInt());
        const bool specValid = spec.toDouble() == 1 || defined("Specs Per Test", "Spec ID", test, spec);
        if (!specValid)
            m_log.WriteMergeLog(QStringLiteral("Spec"), QStringLiteral("Removed"), spec.toInt(),
                                test.toInt());

        QStringList assignments;
        if (!specValid)
            assignments << QStringLiteral("\"Spec ID\" = 1, \"Spec LL\" = 0, \"Spec UL\" = 0");
        if (!parmValid)
            assignments << QStringLiteral("\"Parm ID\" = 1, \"Parm Value\" = '0'");
        if (!assignments.isEmpty())
            m_db.execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table(plan), assignments.join(u", ")),
                {rowId});
    }
}

void ConformPlan::addMissingDefaults(const QString &plan)
{
    const Database::Rows rows = m_db.query(
        QStringLiteral("SELECT \"Test Step\", \"Test ID\" FROM %1").arg(table(plan)) + planOrder());
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(table(plan), planFieldList());
    const QString present =
        QStringLiteral("SELECT 1 FROM %1 WHERE \"Test Step\" = ? AND \"Test ID\" = ? AND %2 = ? LIMIT 1");
    QVariantList previous;
    for (const QVariantList &row : rows.rows) {
        const QVariantList stepAndTest{number(row.at(0)), number(row.at(1))};
        // Each step where a test runs gets the test's full set, not only the first.
        if (stepAndTest == previous)
            continue;
        previous = stepAndTest;
        const QVariant &step = stepAndTest.at(0);
        const QVariant &test = stepAndTest.at(1);

        const Database::Rows parms = m_db.query(
            QStringLiteral("SELECT \"Parm ID\", \"Value\" FROM main.\"Parms Per Test\" WHERE \"Test Id\" = ? "
                           "ORDER BY rowid"),
            {test});
        const Database::Rows limits = m_db.query(
            QStringLiteral(
                "SELECT \"Spec ID\", \"LL\", \"UL\" FROM main.\"Specs Per Test\" WHERE \"Test Id\" = ? "
                "ORDER BY rowid"),
            {test});
        auto missing = [&](const char *field, const QVariant &id) {
            return m_db.query(present.arg(table(plan), quoted(QLatin1String(field))), {step, test, id})
                .isEmpty();
        };
        // The k-th parameter and the k-th limit share a row, as when a test is added to a plan.
        for (int k = 0; k < std::max(parms.size(), limits.size()); ++k) {
            const bool parmMissing = k < parms.size() && missing("Parm ID", parms.rows.at(k).at(0));
            const bool limitMissing = k < limits.size() && missing("Spec ID", limits.rows.at(k).at(0));
            if (!parmMissing && !limitMissing)
                continue;
            const QVariantList &parmRow = parmMissing ? parms.rows.at(k) : QVariantList{};
            const QVariantList &limitRow = limitMissing ? limits.rows.at(k) : QVariantList{};
            m_db.execute(insert, {step, test, parmMissing ? parmRow.at(0) : QVariant(1),
                                  limitMissing ? limitRow.at(0) : QVariant(1),
                                  parmMissing ? parmRow.at(1) : QVariant(QStringLiteral("0")),
                                  limitMissing ? limitRow.at(1) : QVariant(0),
                                  limitMissing ? limitRow.at(2) : QVariant(0)});
            if (parmMissing)
                m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("Added"),
                                    number(parmRow.at(0)).toInt(), test.toInt());
            if (limitMissing)
                m_log.WriteMergeLog(QStringLiteral("Spec"), QStringLiteral("Added"),
                                    number(limitRow.at(0)).toInt(), test.toInt());
        }
    }
}

void ConformPlan::run(const QString &plan)
{
    m_log.setPlanName(plan);
    checkRows(plan);
    if (CheckStepSequence(plan)) {
        m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("TestStepSeq"));
        refuse(StepSequenceError, 13498);
    }
    addMissingDefaults(plan);
}

} // namespace vesk
