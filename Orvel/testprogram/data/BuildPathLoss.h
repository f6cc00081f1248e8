#pragma once

#include "ListedTableStore.h"

#include <QStringList>

namespace vesk {

// The path-loss store: creates, copies and deletes the path tables (the loss
// of one cable path per channel standard and channel) with their [PathNames]
// rows. Works on its own connection to the path-loss database, opened when
// the Configuration tab is entered and closed when it is left.
//
// Path names name tables, so they follow the same rule as plan names
// (TableNameRule): trimmed, 1 to PathNameWidth characters, no "]" or control character,
// none of the file's own tables or names, unique without regard to case.
// Every create and copy is one transaction, and so is the drop of a delete: a
// failure leaves the file as it was.
class BuildPathLoss : public ListedTableStore {
public:
    // The most characters of a path name; a typed one is cut to it.
    static constexpr int PathNameWidth = 25;

    BuildPathLoss(Dialogs &dialogs, CatalogueText catalogue);

    // The path that CopyPath copies from, kept trimmed.
    void setCurrentPathName(const QString &name) { m_currentPath = name.trimmed(); }
    QString CurrentPathName() const { return m_currentPath; }

    // Creates a path table holding the rows of CurrentPathName, unless listed.
    void CopyPath(const QString &newName);
    // Drops a listed path table, removes its name and compacts the file.
    void DeletePath(const QString &pathName);
    // Creates an empty path table, unless the name is listed.
    void AddPath(const QString &newName);

    // The phone models whose path is `pathName` (trimmed, ignoring case), in
    // name order: a path still in use is not deleted without asking.
    QStringList PhoneModelsUsing(const QString &pathName);
    // Asks whether to delete a path, naming the phone models that still use
    // it; true when the operator answers Yes.
    bool ConfirmDelete(const QString &pathName);

    // The tables every path-loss database has; no path may take their names.
    static const QStringList &fixedTables();
    // Throws a DatabaseError that says why a name cannot name a new path.
    static void checkPathName(const QString &trimmedName);
    // The statements that make a path table (its name already checked).
    static QList<ListedTable::Creation> createStatements(const QString &trimmedName);

private:
    QString m_currentPath;
};

} // namespace vesk
