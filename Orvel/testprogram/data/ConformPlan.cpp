#include "ConformPlan.h"

#include "DatabaseError.h"

#include <algorithm>
#include <compare>
#include <optional>

namespace vesk {

namespace {

enum Field { TestStep, TestId, ParmId, SpecId, ParmValue, SpecLL, SpecUL, FieldCount };

QString quoted(const QString &name) { return Database::quoteIdentifier(name); }

QString table(const QString &plan) { return QStringLiteral("main.") + quoted(plan); }

// An id or step as the number the definition tables hold; the text "5 " of
// an old file reads as 5. A value that is no number is an error of the file.
double numeric(const QVariant &value)
{
    // A stored number reads as itself (its text would read back to the same
    // double); only a text needs reading.
    const int type = value.isNull() ? QMetaType::UnknownType : value.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int)
        return double(value.toLongLong());
    if (type == QMetaType::Double)
        return value.toDouble();
    bool ok = false;
    const double read = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DatabaseError(
            DatabaseError::Engine,
            QStringLiteral("Data type mismatch: '%1' is not a number.").arg(value.toString()));
    return read;
}

// The log names a parameter, limit or test by its id (as numeric() reads
// it) as a 32-bit number: a whole id as itself, a fraction rounded.
qint32 logId(double id)
{
    const qint64 whole = qint64(id);
    return (double(whole) == id ? QVariant(whole) : QVariant(id)).toInt();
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

Database::Rows ConformPlan::planRows(Database &db, const QString &table)
{
    const QString read = QStringLiteral("SELECT %1, rowid FROM %2").arg(planFieldList(), table);
    QList<QVariantList> rows = db.readRows(read);
    // Whole numbers order alike here and in the engine, and putting a
    // plan's few rows in order here costs a fraction of the engine's sort.
    // Keys of any other kind (a text, a fraction, a Null) are left to the
    // engine's own order.
    struct Keys {
        qint64 step, parm, spec, rowId;
        qsizetype row;
        auto operator<=>(const Keys &) const = default;
    };
    QList<Keys> order;
    order.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantList &row = rows.at(i);
        for (const int key : {TestStep, ParmId, SpecId, FieldCount}) {
            if (row.at(key).typeId() != QMetaType::LongLong)
                return Database::Rows{{}, db.readRows(read + planOrder())};
        }
        order.append(Keys{row.at(TestStep).toLongLong(), row.at(ParmId).toLongLong(),
                          row.at(SpecId).toLongLong(), row.at(FieldCount).toLongLong(), i});
    }
    // Row ids are unique: no two rows tie.
    std::sort(order.begin(), order.end());
    Database::Rows sorted;
    sorted.rows.reserve(rows.size());
    for (const Keys &keys : std::as_const(order))
        sorted.rows.append(std::move(rows[keys.row]));
    return sorted;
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
        if (i < row.size() && !row.at(i).isNull())
            return false;
    }
    return true;
}

bool ConformPlan::HasNullField(const QVariantList &row)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (i >= row.size() || row.at(i).isNull())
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

bool ConformPlan::CheckParmValue(double parm, const QVariant &value) const
{
    const auto coded = m_definitions.codes.constFind(parm);
    // A coded parameter without a list of codes accepts every value.
    if (coded == m_definitions.codes.constEnd() || coded->isNull())
        return false;
    return !isCode(value.toString(), coded->toString());
}

bool ConformPlan::defines(const QHash<double, QList<Default>> &defaults, double test, double id)
{
    const auto ofTest = defaults.constFind(test);
    return ofTest != defaults.constEnd() &&
           std::any_of(ofTest->cbegin(), ofTest->cend(), [&](const Default &d) { return d.id == id; });
}

bool ConformPlan::CheckStepSequence(const QString &plan)
{
    return hasStepGap(
        m_db.query(QStringLiteral("SELECT \"Test Step\" FROM %1 ORDER BY \"Test Step\"").arg(table(plan))));
}

bool ConformPlan::hasStepGap(const Database::Rows &rowsByStep)
{
    for (int i = 1; i < rowsByStep.size(); ++i) {
        const double previous = numeric(rowsByStep.rows.at(i - 1).at(TestStep));
        const double step = numeric(rowsByStep.rows.at(i).at(TestStep));
        if (step != previous && step != previous + 1)
            return true;
    }
    return false;
}

void ConformPlan::readDefinitions()
{
    m_definitions = {};
    // A definition row without its ids defines nothing. The ids are read
    // as numbers once here, not at every row that is checked against them.
    auto add = [](QHash<double, QList<Default>> &defaults, const QVariantList &row) {
        if (row.at(0).isNull() || row.at(1).isNull())
            return;
        const double test = numeric(row.at(0));
        defaults[test].append(Default{numeric(row.at(1)), row.mid(1)});
    };
    for (const QVariantList &row :
         m_db.query(QStringLiteral("SELECT \"Test Id\", \"Parm ID\", \"Value\" FROM main.\"Parms Per Test\" "
                                   "ORDER BY rowid"))
             .rows)
        add(m_definitions.parms, row);
    for (const QVariantList &row :
         m_db.query(QStringLiteral(
                        "SELECT \"Test Id\", \"Spec ID\", \"LL\", \"UL\" FROM main.\"Specs Per Test\" "
                        "ORDER BY rowid"))
             .rows)
        add(m_definitions.specs, row);
    for (const QVariantList &row :
         m_db.query(QStringLiteral("SELECT \"Parm ID\", \"Code Parm Info\" FROM main.\"Parm Names\" WHERE "
                                   "trim(\"Parm Type\") = '2' AND \"Parm ID\" IS NOT NULL ORDER BY rowid"))
             .rows) {
        const double parm = numeric(row.at(0));
        if (!m_definitions.codes.contains(parm))
            m_definitions.codes.insert(parm, row.at(1));
    }
}

std::optional<Database::Rows> ConformPlan::checkRows(const QString &plan)
{
    Database::Rows rows = planRows(m_db, table(plan));
    bool changed = false;
    // Each kind of change is one statement, compiled at its first use.
    std::optional<Database::Statement> deleteRow;
    std::optional<Database::Statement> updates[3];
    for (const QVariantList &row : std::as_const(rows.rows)) {
        const QVariant rowId = row.at(FieldCount);
        if (IsNullRecord(row)) {
            if (!deleteRow)
                deleteRow = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table(plan)));
            deleteRow->execute({rowId});
            m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("NullRecord"));
            changed = true;
            continue;
        }
        if (HasNullField(row)) {
            m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("NullField"));
            refuse(NullFieldError, 13496);
        }
        const double test = numeric(row.at(TestId));
        const double parm = numeric(row.at(ParmId));
        const double spec = numeric(row.at(SpecId));
        if (CheckParmValue(parm, row.at(ParmValue))) {
            m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("ParmValue"), logId(parm),
                                logId(test));
            refuse(ParmValueError, 13497);
        }
        // Id 1 is the placeholder: "no parameter" or "no limit" in this row.
        const bool parmValid = parm == 1 || defines(m_definitions.parms, test, parm);
        if (!parmValid)
            m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("Removed"), logId(parm), logId(test));
        const bool specValid = spec == 1 || defines(m_definitions.specs, test, spec);
        if (!specValid)
            m_log.WriteMergeLog(QStringLiteral("Spec"), QStringLiteral("Removed"), logId(spec), logId(test));
        if (parmValid && specValid)
            continue;
        const int change = !specValid && !parmValid ? 0 : !specValid ? 1 : 2;
        if (!updates[change]) {
            QStringList assignments;
            if (!specValid)
                assignments << QStringLiteral("\"Spec ID\" = 1, \"Spec LL\" = 0, \"Spec UL\" = 0");
            if (!parmValid)
                assignments << QStringLiteral("\"Parm ID\" = 1, \"Parm Value\" = '0'");
            updates[change] = m_db.prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table(plan), assignments.join(u", ")));
        }
        updates[change]->execute({rowId});
        changed = true;
    }
    if (changed)
        return std::nullopt;
    return rows;
}

void ConformPlan::addMissingDefaults(const QString &plan, const Database::Rows &rows)
{
    // What each step holds for its test: (step, test) -> parameter and limit
    // ids, in the order the steps' tests first come.
    using StepTest = std::pair<double, double>;
    struct Held {
        StepTest key;
        QList<double> parms;
        QList<double> specs;
    };
    QList<Held> held;
    QHash<StepTest, qsizetype> heldIndex;
    for (const QVariantList &row : rows.rows) {
        const StepTest key{numeric(row.at(TestStep)), numeric(row.at(TestId))};
        auto at = heldIndex.constFind(key);
        if (at == heldIndex.constEnd()) {
            at = heldIndex.insert(key, held.size());
            held.append(Held{key, {}, {}});
        }
        Held &h = held[*at];
        h.parms.append(numeric(row.at(ParmId)));
        h.specs.append(numeric(row.at(SpecId)));
    }
    std::optional<Database::Statement> insert;
    const QList<Default> none;
    // Each step where a test runs gets the test's full set, not only the first.
    for (Held &h : held) {
        const auto [step, test] = h.key;
        const auto parmsOfTest = m_definitions.parms.constFind(test);
        const auto limitsOfTest = m_definitions.specs.constFind(test);
        const QList<Default> &parms = parmsOfTest != m_definitions.parms.constEnd() ? *parmsOfTest : none;
        const QList<Default> &limits = limitsOfTest != m_definitions.specs.constEnd() ? *limitsOfTest : none;
        // The k-th parameter and the k-th limit share a row, as when a test is added to a plan.
        for (int k = 0; k < std::max(parms.size(), limits.size()); ++k) {
            const Default *parm = k < parms.size() ? &parms.at(k) : nullptr;
            const Default *limit = k < limits.size() ? &limits.at(k) : nullptr;
            const bool parmMissing = parm && !h.parms.contains(parm->id);
            const bool limitMissing = limit && !h.specs.contains(limit->id);
            if (!parmMissing && !limitMissing)
                continue;
            if (!insert)
                insert = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?)")
                                          .arg(table(plan), planFieldList()));
            insert->execute({step, test, parmMissing ? parm->stored.at(0) : QVariant(1),
                             limitMissing ? limit->stored.at(0) : QVariant(1),
                             parmMissing ? parm->stored.at(1) : QVariant(QStringLiteral("0")),
                             limitMissing ? limit->stored.at(1) : QVariant(0),
                             limitMissing ? limit->stored.at(2) : QVariant(0)});
            if (parmMissing) {
                h.parms.append(parm->id);
                m_log.WriteMergeLog(QStringLiteral("Parm"), QStringLiteral("Added"), logId(parm->id),
                                    logId(test));
            }
            if (limitMissing) {
                h.specs.append(limit->id);
                m_log.WriteMergeLog(QStringLiteral("Spec"), QStringLiteral("Added"), logId(limit->id),
                                    logId(test));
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
        rows = planRows(m_db, table(plan));
    // The merge's order sorts by step first: its steps are in step order.
    if (hasStepGap(*rows)) {
        m_log.WriteMergeLog(QStringLiteral("General"), QStringLiteral("TestStepSeq"));
        refuse(StepSequenceError, 13498);
    }
    addMissingDefaults(plan, *rows);
}

} // namespace vesk
