#include "BuildPathLoss.h"

#include "ColumnLimits.h"
#include "DatabaseErrorBox.h"
#include "ListedTable.h"
#include "NameRule.h"
#include "TableNameRule.h"

#include "common/EventWait.h"

namespace vesk {

namespace {

const QString pathNames = QStringLiteral("PathNames");
const QString pathsField = QStringLiteral("Paths");

QString quoted(const QString &name) { return Database::quoteIdentifier(name); }

} // namespace

BuildPathLoss::BuildPathLoss(Dialogs &dialogs, CatalogueText catalogue)
    : m_dialogs(dialogs), m_catalogue(std::move(catalogue))
{
}

const QStringList &BuildPathLoss::fixedTables()
{
    static const QStringList tables{QStringLiteral("DatabaseID"), QStringLiteral("PathNames"),
                                    QStringLiteral("ChanStandards"), QStringLiteral("Phone Models")};
    return tables;
}

void BuildPathLoss::checkPathName(const QString &name)
{
    TableNameRule::check(name, fixedTables(), QStringLiteral("path"));
}

QList<ListedTable::Creation> BuildPathLoss::createStatements(const QString &name)
{
    const QString table = quoted(name);
    const QString index = Database::indexName(QStringLiteral("Reference"), name);
    return {
        {name, ColumnLimits::createTable(name, {{QStringLiteral("ChanStdID"), QStringLiteral("LONG")},
                                                {QStringLiteral("Channel"), QStringLiteral("INTEGER")},
                                                {QStringLiteral("DownLink Loss"), QStringLiteral("DOUBLE")},
                                                {QStringLiteral("UpLink Loss"), QStringLiteral("DOUBLE")}})},
        {index, QStringLiteral("CREATE INDEX %1 ON %2 (\"ChanStdID\")").arg(quoted(index), table)}};
}

void BuildPathLoss::showError(const QString &description, int titleId)
{
    DatabaseErrorBox::show(m_dialogs, m_catalogue, description, m_catalogue(titleId));
    EventWait::processPendingEvents();
}

void BuildPathLoss::Initialize(const QString &databasePath)
{
    m_path = databasePath.trimmed();
    m_db.open(m_path);
}

void BuildPathLoss::CloseDb() { m_db.close(); }

bool BuildPathLoss::FindPath(const QString &name)
{
    m_duplicate = ListedTable::isListed(m_db, pathNames, pathsField, name) ? VbTrue : VbFalse;
    return m_duplicate;
}

bool BuildPathLoss::CreatePathTable(const QString &name)
{
    const QString path = name.trimmed();
    try {
        ListedTable::create(m_db, pathNames, pathsField, path, createStatements, fixedTables(),
                            QStringLiteral("path"));
        m_delAddFail = VbFalse;
        return true;
    } catch (const AppError &error) {
        showError(error.description(), 13118);
        m_delAddFail = VbTrue;
        return false;
    }
}

void BuildPathLoss::AddPath(const QString &newName)
{
    if (FindPath(newName))
        return;
    Database::Transaction transaction(m_db);
    if (CreatePathTable(newName))
        transaction.commit();
}

void BuildPathLoss::CopyPath(const QString &newName)
{
    if (FindPath(newName))
        return;
    Database::Transaction transaction(m_db);
    if (!CreatePathTable(newName))
        return;
    try {
        // Only a listed path is a source: CurrentPathName must not reach any
        // other table of the file.
        if (m_currentPath.isEmpty() || !ListedTable::isListed(m_db, pathNames, pathsField, m_currentPath) ||
            !m_db.tableExists(m_currentPath))
            throw DatabaseError(
                DatabaseError::ItemNotFound,
                QStringLiteral("The path '%1' has no table to copy from.").arg(m_currentPath));
        // Every row in table order, each field into the field of its name.
        QStringList targetFields;
        for (const Database::Column &column : m_db.columns(newName.trimmed()))
            targetFields << column.name;
        QStringList fields;
        for (const Database::Column &column : m_db.columns(m_currentPath)) {
            if (targetFields.contains(column.name, Qt::CaseInsensitive))
                fields << quoted(column.name);
        }
        m_db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                         .arg(quoted(newName.trimmed()), fields.join(u','), quoted(m_currentPath)));
        transaction.commit();
    } catch (const AppError &error) {
        // No half copy: the new table goes with the failure.
        showError(error.description(), 13118);
        m_delAddFail = VbTrue;
    }
}

QStringList BuildPathLoss::PhoneModelsUsing(const QString &pathName)
{
    const QString path = pathName.trimmed();
    QStringList models;
    const Database::Rows rows = m_db.query(QStringLiteral(
        "SELECT \"Phone Model\", \"Paths\" FROM \"Phone Models\" ORDER BY \"Phone Model\", rowid"));
    for (const QVariantList &row : rows.rows) {
        if (NameRule::same(row.at(1).toString(), path))
            models << row.at(0).toString().trimmed();
    }
    models.removeDuplicates();
    return models;
}

bool BuildPathLoss::ConfirmDelete(const QString &pathName)
{
    QString question = m_catalogue(13008);
    const QStringList models = PhoneModelsUsing(pathName);
    // The run finds no loss for a model whose path is gone and measures with
    // 0 dB, so the operator sees who still uses the path before saying Yes.
    if (!models.isEmpty())
        question += QStringLiteral("\n\n%1: %2\n%3: %4")
                        .arg(m_catalogue(10772), pathName.trimmed(), m_catalogue(10771),
                             models.join(QStringLiteral(", ")));
    const Dialogs::Answer answer = m_dialogs.messageBox(question, m_catalogue(13009), Dialogs::Buttons::YesNo,
                                                        Dialogs::Icon::Exclamation);
    EventWait::processPendingEvents();
    return answer == Dialogs::Answer::Yes;
}

void BuildPathLoss::DeletePath(const QString &pathName)
{
    try {
        if (!ListedTable::drop(m_db, pathNames, pathsField, pathName, fixedTables()))
            return;
    } catch (const AppError &error) {
        showError(error.description(), 13117);
        m_delAddFail = VbTrue;
        return;
    }
    DatabaseCompactor compactor(m_dialogs, m_catalogue, 13070, 13071);
    compactor.setFaultHook(m_compactionHook);
    compactor.CompactDb(m_db, m_path);
    m_delAddFail = VbFalse;
}

} // namespace vesk
