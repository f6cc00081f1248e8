/*
 * Reads and tidies the Phone Models table of the path-loss database, and compares names only
 * through NameRule::same. FillPhoneModels builds the combo content from the table in rowid order,
 * keeping each name's first spelling. RemoveDuplicatePhoneModels deletes the later rows of each
 * name in one transaction. Its overload also shows the removed names to the operator.
 */
#include "PhoneModelList.h"

#include "Database.h"
#include "NameRule.h"

#include <algorithm>

namespace vesk {

namespace {

// A linear search, so filling and cleaning take time quadratic in the number of rows.
bool listed(const QStringList &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &other) { return NameRule::same(other, name); });
}

} // namespace

PhoneModelList::Fill PhoneModelList::FillPhoneModels(Database &pathLossDb, const QString &currentPhoneModel)
{
    Fill fill;
    const Database::Rows rows =
        pathLossDb.query(QStringLiteral("SELECT \"Phone Model\" FROM \"Phone Models\" ORDER BY rowid"));
    // Names stay whole: the run looks the model up by the name shown here.
    for (const QVariantList &row : rows.rows) {
        const QString name = row.at(0).toString().trimmed();
        // Names are trimmed before comparing, and a later spelling of a listed name is dropped.
        if (!listed(fill.names, name))
            fill.names << name;
    }
    const QString wanted = currentPhoneModel.trimmed();
    for (const QString &name : fill.names) {
        // A blank current model never matches, so current then stays empty.
        if (!wanted.isEmpty() && NameRule::same(name, wanted)) {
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
    // The run takes the first row of a name, so a later row of the same name
    // (another case, blanks or path) was never measured with: it goes.
    QStringList kept;
    QStringList names;
    QVariantList repeated;
    for (const QVariantList &row :
         pathLossDb
             .query(QStringLiteral("SELECT rowid, \"Phone Model\" FROM \"Phone Models\" ORDER BY rowid"))
             .rows) {
        // Kept as stored, untrimmed, so the message shows each removed row exactly.
        const QString name = row.at(1).toString();
        if (listed(kept, name)) {
            names << name;
            repeated << row.at(0);
        } else {
            kept << name;
        }
    }
    // Deletes run only after every row has been read. Example: rows X, Y, X, X lose the third and
    // fourth, and the call returns X, X.
    for (const QVariant &rowId : std::as_const(repeated))
        pathLossDb.execute(QStringLiteral("DELETE FROM \"Phone Models\" WHERE rowid = ?"), {rowId});
    // Commit is reached only when rows were deleted and every delete returned.
    if (!repeated.isEmpty())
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
