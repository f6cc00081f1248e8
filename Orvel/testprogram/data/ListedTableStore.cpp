#include "ListedTableStore.h"

#include "DatabaseErrorBox.h"

#include "common/EventWait.h"

namespace vesk {

ListedTableStore::ListedTableStore(Dialogs &dialogs, CatalogueText catalogue, Kind kind)
    : m_dialogs(dialogs), m_catalogue(std::move(catalogue)), m_kind(std::move(kind))
{
}

void ListedTableStore::Initialize(const QString &databasePath)
{
    m_path = databasePath.trimmed();
    m_db.open(m_path);
}

void ListedTableStore::CloseDb() { m_db.close(); }

void ListedTableStore::showError(const QString &description, int titleId)
{
    DatabaseErrorBox::show(m_dialogs, m_catalogue, description, m_catalogue(titleId));
    EventWait::processPendingEvents();
}

bool ListedTableStore::isListed(const QString &name)
{
    return ListedTable::isListed(m_db, m_kind.list, m_kind.field, name);
}

bool ListedTableStore::findListed(const QString &name)
{
    m_duplicate = isListed(name) ? VbTrue : VbFalse;
    return m_duplicate;
}

bool ListedTableStore::createListed(const QString &name)
{
    try {
        ListedTable::create(m_db, m_kind.list, m_kind.field, name.trimmed(), m_kind.createStatements,
                            m_kind.nameWidth, m_kind.ownTables, m_kind.word);
        m_delAddFail = VbFalse;
        return true;
    } catch (const AppError &error) {
        showError(error.description(), m_kind.createTitle);
        m_delAddFail = VbTrue;
        return false;
    }
}

void ListedTableStore::addListed(const QString &name, const std::function<void(const QString &)> &fill)
{
    if (findListed(name))
        return;
    Database::Transaction transaction(m_db);
    if (!createListed(name))
        return;
    if (!fill) {
        transaction.commit();
        return;
    }
    try {
        fill(name.trimmed());
        transaction.commit();
    } catch (const AppError &error) {
        // No half-made table: it goes with the failure.
        showError(error.description(), m_kind.createTitle);
        m_delAddFail = VbTrue;
    }
}

void ListedTableStore::deleteListed(const QString &name)
{
    try {
        if (!ListedTable::drop(m_db, m_kind.list, m_kind.field, name, m_kind.ownTables))
            return;
    } catch (const AppError &error) {
        showError(error.description(), m_kind.deleteTitle);
        m_delAddFail = VbTrue;
        return;
    }
    DatabaseCompactor compactor(m_dialogs, m_catalogue);
    compactor.setFaultHook(m_compactionHook);
    compactor.CompactDb(m_db, m_path);
    m_delAddFail = VbFalse;
}

void ListedTableStore::copyRows(const QString &source, const QString &target, const QStringList &fields)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << Database::quoteIdentifier(field);
    m_db.execute(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
            .arg(Database::quoteIdentifier(target), columns.join(u','), Database::quoteIdentifier(source)));
}

DatabaseError ListedTableStore::noSource(const QString &source) const
{
    return DatabaseError(DatabaseError::ItemNotFound,
                         QStringLiteral("The %1 '%2' has no table to copy from.").arg(m_kind.word, source));
}

} // namespace vesk
