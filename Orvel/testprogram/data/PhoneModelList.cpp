#include "PhoneModelList.h"

#include "Database.h"

namespace vesk {

PhoneModelList::Fill PhoneModelList::FillPhoneModels(Database &pathLossDb, const QString &currentPhoneModel)
{
    Fill fill;
    const Database::Rows rows =
        pathLossDb.query(QStringLiteral("SELECT \"Phone Model\" FROM \"Phone Models\" ORDER BY rowid"));
    // Names stay whole: the run looks the model up by the name shown here.
    for (const QVariantList &row : rows.rows)
        fill.names << row.at(0).toString().trimmed();
    const QString wanted = currentPhoneModel.trimmed();
    for (const QString &name : fill.names) {
        if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) {
            fill.current = name;
            break;
        }
    }
    fill.enabled = !fill.names.isEmpty();
    return fill;
}

QStringList PhoneModelList::RemoveDuplicatePhoneModels(Database &pathLossDb)
{
    Database::Transaction transaction(pathLossDb);
    // A row goes only when an earlier row has the same name and the same
    // path: two models of one name on different paths are both kept.
    const QString repeated = QStringLiteral(
        "FROM \"Phone Models\" AS later WHERE EXISTS (SELECT 1 FROM \"Phone Models\" AS earlier "
        "WHERE earlier.rowid < later.rowid AND earlier.\"Phone Model\" IS later.\"Phone Model\" "
        "AND earlier.\"Paths\" IS later.\"Paths\")");
    QStringList names;
    for (const QVariantList &row : pathLossDb
                                       .query(QStringLiteral("SELECT later.\"Phone Model\" ") + repeated +
                                              QStringLiteral(" ORDER BY later.rowid"))
                                       .rows)
        names << row.at(0).toString();
    if (names.isEmpty())
        return names;
    pathLossDb.execute(QStringLiteral("DELETE FROM \"Phone Models\" WHERE rowid IN (SELECT later.rowid ") +
                       repeated + QStringLiteral(")"));
    transaction.commit();
    return names;
}

QString PhoneModelList::duplicatesMessage(const QStringList &names, const CatalogueText &catalogue)
{
    QStringList lines;
    for (const QString &name : names)
        lines << catalogue(13030) + QStringLiteral(" '") + name + u'\'';
    return lines.join(u'\n');
}

QStringList PhoneModelList::RemoveDuplicatePhoneModels(Database &pathLossDb, Dialogs &dialogs,
                                                       const CatalogueText &catalogue)
{
    const QStringList names = RemoveDuplicatePhoneModels(pathLossDb);
    if (!names.isEmpty())
        dialogs.messageBox(duplicatesMessage(names, catalogue), QString(), Dialogs::Buttons::Ok,
                           Dialogs::Icon::Critical);
    return names;
}

} // namespace vesk
