#include "BuildPathLoss.h"

#include "ColumnLimits.h"
#include "NameRule.h"
#include "TableNameRule.h"

#include "common/EventWait.h"

namespace vesk {

BuildPathLoss::BuildPathLoss(Dialogs &dialogs, CatalogueText catalogue)
    : ListedTableStore(dialogs, std::move(catalogue),
                       {QStringLiteral("PathNames"), QStringLiteral("Paths"), QStringLiteral("path"),
                        PathNameWidth, fixedTables(), &createStatements, 13118, 13117})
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
    TableNameRule::check(name, PathNameWidth, fixedTables(), QStringLiteral("path"));
}

QList<ListedTable::Creation> BuildPathLoss::createStatements(const QString &name)
{
    const QString index = Database::indexName(QStringLiteral("Reference"), name);
    return {
        {name, ColumnLimits::createTable(name, {{QStringLiteral("ChanStdID"), QStringLiteral("LONG")},
                                                {QStringLiteral("Channel"), QStringLiteral("INTEGER")},
                                                {QStringLiteral("DownLink Loss"), QStringLiteral("DOUBLE")},
                                                {QStringLiteral("UpLink Loss"), QStringLiteral("DOUBLE")}})},
        {index, QStringLiteral("CREATE INDEX %1 ON %2 (\"ChanStdID\")")
                    .arg(Database::quoteIdentifier(index), Database::quoteIdentifier(name))}};
}

void BuildPathLoss::AddPath(const QString &newName) { addListed(newName); }

void BuildPathLoss::CopyPath(const QString &newName)
{
    addListed(newName, [this](const QString &path) {
        Database &db = database();
        // Only a listed path is a source: CurrentPathName must not reach any
        // other table of the file.
        if (m_currentPath.isEmpty() || !isListed(m_currentPath) || !db.tableExists(m_currentPath))
            throw noSource(m_currentPath);
        // Every row in table order, each field the new table has into the
        // field of its name.
        QStringList targetFields;
        for (const Database::Column &column : db.columns(path))
            targetFields << column.name;
        QStringList fields;
        for (const Database::Column &column : db.columns(m_currentPath)) {
            if (targetFields.contains(column.name, Qt::CaseInsensitive))
                fields << column.name;
        }
        copyRows(m_currentPath, path, fields);
    });
}

QStringList BuildPathLoss::PhoneModelsUsing(const QString &pathName)
{
    const QString path = pathName.trimmed();
    QStringList models;
    const Database::Rows rows = database().query(QStringLiteral(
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
    QString question = catalogue()(13008);
    const QStringList models = PhoneModelsUsing(pathName);
    // The run finds no loss for a model whose path is gone and measures with
    // 0 dB, so the operator sees who still uses the path before saying Yes.
    if (!models.isEmpty())
        question += QStringLiteral("\n\n%1: %2\n%3: %4")
                        .arg(catalogue()(10772), pathName.trimmed(), catalogue()(10771),
                             models.join(QStringLiteral(", ")));
    const Dialogs::Answer answer = dialogs().messageBox(question, catalogue()(13009), Dialogs::Buttons::YesNo,
                                                        Dialogs::Icon::Exclamation);
    EventWait::processPendingEvents();
    return answer == Dialogs::Answer::Yes;
}

void BuildPathLoss::DeletePath(const QString &pathName) { deleteListed(pathName); }

} // namespace vesk
