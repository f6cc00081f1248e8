#pragma once

#include "CatalogueText.h"
#include "RowidTableModel.h"

namespace vesk {

// The rows of [Phone Models] for the phone-model grid: each model's name and
// the path it is tested through, ordered by name.
//
// What is stored: a name of 1 to 50 characters without control characters,
// kept whole (the run finds the model by the name the lists show) and no
// other row's name (the run could only ever find the first of two); a path
// from the path list, under the list's spelling.
class PhoneModelsModel : public RowidTableModel {
    Q_OBJECT

public:
    enum Column { PhoneModelColumn, PathColumn };
    static constexpr int LastColumn = PathColumn;
    static constexpr int MaxNameLength = 50;

    explicit PhoneModelsModel(const CatalogueText &catalogue, QObject *parent = nullptr);

    void LoadPhoneModels();
    // Refills the path value list from [PathNames] (trimmed, in stored order)
    // and returns it, for the path combo as well.
    QStringList LoadPathNames();
    const QStringList &pathNames() const { return m_pathNames; }

    // The character a key typed into `column` becomes (null: swallowed).
    static QChar KeyPress(int column, QChar key);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A name was refused because another row has it already.
    void nameTaken(const QString &name);

protected:
    std::optional<QVariantList> edited(QVariantList row, int column, const QVariant &value) override;

private:
    QStringList m_pathNames;
};

} // namespace vesk
