#pragma once

#include "CatalogueText.h"
#include "Database.h"
#include "DatabaseCompactor.h"
#include "ListedTable.h"

#include "common/Dialogs.h"
#include "common/FixedText.h"

#include <QStringList>
#include <functional>

namespace vesk {

// What the test-plan and the path-loss stores share: tables that a name list
// of the file lists (plans, paths), made, filled and deleted on a connection
// of the store's own. A name that is listed changes nothing and sets
// Duplicate; a failure is told to the operator and sets DelAddFail. Making and
// filling a table is one transaction, and so is the drop of a delete: a
// failure leaves the file as it was. A delete compacts the file afterwards.
class ListedTableStore {
public:
    // What one store's tables are.
    struct Kind {
        QString list;          // the name list, one row per table
        QString field;         // its field that holds the names
        QString word;          // what a refusal calls a name ("plan", "path")
        int nameWidth;         // the most characters of a name
        QStringList ownTables; // the file's own tables, which no name may take
        QList<ListedTable::Creation> (*createStatements)(const QString &trimmedName);
        int createTitle; // title of the message of a failed make or copy
        int deleteTitle; // title of the message of a failed delete
    };

    ListedTableStore(const ListedTableStore &) = delete;
    ListedTableStore &operator=(const ListedTableStore &) = delete;

    // The last make, copy or delete failed (the store has told the operator).
    VbBool DelAddFail() const { return m_delAddFail; }
    // The name given to the last make or copy is listed.
    VbBool Duplicate() const { return m_duplicate; }

    // Opens the store's own connection to the file at the trimmed path, kept
    // for the delete's compaction.
    void Initialize(const QString &databasePath);
    // Closes it; closing a closed connection does nothing.
    void CloseDb();

    // The store's own connection (tests and the compaction's callers use it).
    Database &database() { return m_db; }
    void setCompactionFaultHook(DatabaseCompactor::FaultHook hook) { m_compactionHook = std::move(hook); }

protected:
    ListedTableStore(Dialogs &dialogs, CatalogueText catalogue, Kind kind);
    ~ListedTableStore() = default;

    Dialogs &dialogs() { return m_dialogs; }
    const CatalogueText &catalogue() const { return m_catalogue; }

    // Whether `name` is listed.
    bool isListed(const QString &name);
    // The same, kept as Duplicate.
    bool findListed(const QString &name);
    // Makes the table `name` (trimmed) with its list row, inside the caller's
    // transaction. Sets DelAddFail; on a failure the operator is told.
    bool createListed(const QString &name);
    // Unless `name` is listed: makes its table and, with `fill`, fills it
    // (given the trimmed name), as one transaction. An error of `fill` takes
    // the new table away again and is told to the operator.
    void addListed(const QString &name, const std::function<void(const QString &trimmedName)> &fill = {});
    // Drops the listed table `name` with its list row, then compacts the file;
    // a name that is not listed changes nothing.
    void deleteListed(const QString &name);

    // Every row of `source` in stored order into `target`, each of `fields`
    // into the field of its name.
    void copyRows(const QString &source, const QString &target, const QStringList &fields);
    // The error of a copy whose source has no table.
    DatabaseError noSource(const QString &source) const;

private:
    void showError(const QString &description, int titleId);

    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    const Kind m_kind;
    Database m_db;
    QString m_path;
    VbBool m_duplicate = VbFalse;
    VbBool m_delAddFail = VbFalse;
    DatabaseCompactor::FaultHook m_compactionHook;
};

} // namespace vesk
