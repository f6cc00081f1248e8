#include "PhoneModelsModel.h"

#include "GridKeys.h"
#include "NameRule.h"

#include <algorithm>

namespace vesk {

PhoneModelsModel::PhoneModelsModel(const CatalogueText &catalogue, QObject *parent)
    : RowidTableModel({QStringLiteral("Phone Model"), QStringLiteral("Paths")},
                      {catalogue(10771), catalogue(10772)}, parent)
{
}

void PhoneModelsModel::LoadPhoneModels()
{
    bind(QStringLiteral("Phone Models"), QStringLiteral("\"Phone Model\", rowid"));
}

QStringList PhoneModelsModel::LoadPathNames()
{
    m_pathNames.clear();
    for (const QVariantList &row :
         database().query(QStringLiteral("SELECT \"Paths\" FROM \"PathNames\" ORDER BY rowid")).rows)
        m_pathNames << row.at(0).toString().trimmed();
    return m_pathNames;
}

QChar PhoneModelsModel::KeyPress(int column, QChar key)
{
    // The path is chosen from the value list; Enter types nothing into a name.
    if (column == PathColumn || key == QChar(GridKeys::Enter))
        return {};
    return key;
}

bool PhoneModelsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole && index.isValid() && index.column() == PhoneModelColumn) {
        const QString name = entered(value).toString();
        for (int row = 0; !name.isEmpty() && row < rowCount(); ++row) {
            if (row != index.row() && !isNewRow(row) &&
                NameRule::same(storedValue(row, PhoneModelColumn).toString(), name)) {
                emit nameTaken(name);
                return false;
            }
        }
    }
    return RowidTableModel::setData(index, value, role);
}

std::optional<QVariantList> PhoneModelsModel::edited(QVariantList row, int column, const QVariant &value)
{
    const QVariant entry = entered(value);
    if (column == PhoneModelColumn) {
        const QString name = entry.toString();
        if (name.isEmpty() || name.size() > MaxNameLength ||
            std::any_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }))
            return std::nullopt;
        row[column] = name;
    } else if (column == PathColumn) {
        if (entry.isNull()) {
            row[column] = QVariant();
        } else {
            const QString path = entry.toString();
            const auto listed = std::find_if(m_pathNames.begin(), m_pathNames.end(),
                                             [&](const QString &name) { return NameRule::same(name, path); });
            if (listed == m_pathNames.end())
                return std::nullopt;
            row[column] = *listed;
        }
    } else {
        return std::nullopt;
    }
    return row;
}

} // namespace vesk
