/*
 * Drives the Configuration tab's path and phone-model controls over the path-loss database.
 * enterTab() initializes the BuildPathLoss store and opens the two grid models, which are made and
 * bound to the grids on first use; leaveTab() closes them, removes repeated phone models and
 * refills the Run tab's list. Add and copy ask for a name, let the store act and reselect the
 * result; delete closes every other connection to the file around the store's delete. Each combo
 * and button handler runs inside guarded(), so a database error it throws is shown in a message
 * box.
 */
#include "PathLossPage.h"

#include "ConfigGridDelegate.h"
#include "FormText.h"
#include "ui_ConfigurationTab.h"

#include "Orvel/testprogram/data/DatabaseErrorBox.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/PathLossModel.h"
#include "Orvel/testprogram/data/PhoneModelList.h"
#include "Orvel/testprogram/data/PhoneModelsModel.h"
#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"
#include "common/FixedText.h"

#include <QSignalBlocker>

namespace vesk {

PathLossPage::PathLossPage(Ui::ConfigurationTab &controls, DefPublics &publics, Dialogs &dialogs,
                           CatalogueText catalogue, std::function<void()> fillPhoneModels, QObject *parent)
    : QObject(parent), m_ui(controls), m_publics(publics), m_dialogs(dialogs),
      m_catalogue(std::move(catalogue)), m_fillPhoneModels(std::move(fillPhoneModels)),
      m_store(dialogs, m_catalogue)
{
    connect(m_ui.cmbConfPathNames, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 comes from an emptied or unchosen list and has no path to show.
        if (index >= 0)
            guarded([this] { cmbConfPathNames_Click(); });
    });
    connect(m_ui.cmdConfAddPathName, &QAbstractButton::clicked, this,
            [this] { guarded([this] { cmdConfAddPathName_Click(); }); });
    connect(m_ui.cmdConfCopyPathName, &QAbstractButton::clicked, this,
            [this] { guarded([this] { cmdConfCopyPathName_Click(); }); });
    connect(m_ui.cmdConfDelPathName, &QAbstractButton::clicked, this,
            [this] { guarded([this] { cmdConfDelPathName_Click(); }); });
}

PathLossPage::~PathLossPage() = default;

void PathLossPage::guarded(const std::function<void()> &handler)
{
    DatabaseErrorBox::guarded(m_dialogs, m_catalogue, handler);
}

void PathLossPage::tellError(const QString &description)
{
    DatabaseErrorBox::show(m_dialogs, m_catalogue, description, QStringLiteral("VeSK"));
}

void PathLossPage::tellNameTaken(const QString &name)
{
    // The box takes the focus from the grid's editor, which hands the same
    // name in again: that second refusal is not told again.
    if (m_tellingNameTaken)
        return;
    m_tellingNameTaken = true;
    m_dialogs.messageBox(tr("The phone model '%1' already exists.  No changes made.").arg(name), QString(),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    // The pending events run while the flag is still set, so the editor's repeated name arrives
    // now and is dropped.
    EventWait::processPendingEvents();
    m_tellingNameTaken = false;
}

void PathLossPage::bindGrids()
{
    // Both models are made together, once; later visits to the tab reuse them.
    if (m_pathLoss)
        return;
    // The column captions come from the catalogue, which exists once the window has started.
    m_pathLoss = std::make_unique<PathLossModel>(m_catalogue, m_publics.LastChanStdID);
    m_phones = std::make_unique<PhoneModelsModel>(m_catalogue);
    // Both models report refused writes through their shared base-class signal, hence the casts
    // into one list.
    for (RowidTableModel *model :
         {static_cast<RowidTableModel *>(m_pathLoss.get()), static_cast<RowidTableModel *>(m_phones.get())})
        connect(model, &RowidTableModel::writeFailed, this, &PathLossPage::tellError);
    connect(m_phones.get(), &PhoneModelsModel::nameTaken, this, &PathLossPage::tellNameTaken);

    m_ui.grdPathLoss->setModel(m_pathLoss.get());
    new ConfigGridDelegate(*m_ui.grdPathLoss, &PathLossModel::KeyPress, [this](int column) {
        QList<QPair<QVariant, QString>> choices;
        // Only the channel-standard column offers a drop-down, listing the model's (id, name)
        // pairs; other columns get an empty list.
        if (column == PathLossModel::ChanStdIdColumn) {
            for (const auto &[id, name] : m_pathLoss->chanStandards())
                choices.append({id, name});
        }
        return choices;
    });
    m_ui.grdPhones->setModel(m_phones.get());
    new ConfigGridDelegate(
        *m_ui.grdPhones,
        [](int column, const QString &text, QChar key) {
            // Keys go through the model's per-column filter; the cell's text is passed on
            // unchanged.
            return GridKeys::Typed{PhoneModelsModel::KeyPress(column, key), text};
        },
        [this](int column) {
            QList<QPair<QVariant, QString>> choices;
            // Only the path column offers choices, each path name serving as both value and text.
            if (column == PhoneModelsModel::PathColumn) {
                for (const QString &path : m_phones->pathNames())
                    choices.append({path, path});
            }
            return choices;
        });
}

void PathLossPage::openModels()
{
    bindGrids();
    m_phones->open(m_publics.PathDataPath);
    m_phones->LoadPhoneModels();
    // Names run to 50 characters: the column shows each whole on one line.
    m_ui.grdPhones->resizeColumnToContents(PhoneModelsModel::PhoneModelColumn);
    m_pathLoss->open(m_publics.PathDataPath);
}

void PathLossPage::closeModels()
{
    // Before the first enterTab there are no models and nothing to close; m_phones exists exactly
    // when m_pathLoss does.
    if (!m_pathLoss)
        return;
    m_phones->close();
    m_pathLoss->close();
}

void PathLossPage::enterTab()
{
    m_store.Initialize(m_publics.PathDataPath);
    openModels();
    // An empty text means no path was chosen yet, so the list is built afresh.
    if (m_ui.cmbConfPathNames->currentText().isEmpty()) {
        LoadPathNames();
    } else {
        // The path list is kept; its value list and the chosen table are read anew.
        m_phones->LoadPathNames();
        // The combo's index does not change here, so no click fires; the chosen table is shown
        // directly.
        m_pathLoss->ShowPathLoss(m_ui.cmbConfPathNames->currentText());
    }
    m_pathLoss->LoadChanStandards();
}

void PathLossPage::leaveTab()
{
    closeModels();
    m_store.CloseDb();
    // The repeated rows go before the Run tab's list is filled, so it never lists one twice.
    if (m_publics.PathLossDb.isOpen())
        PhoneModelList::RemoveDuplicatePhoneModels(m_publics.PathLossDb, m_dialogs, m_catalogue);
    // Runs whether or not the database was open.
    m_fillPhoneModels();
}

void PathLossPage::LoadPathNames()
{
    QComboBox &paths = *m_ui.cmbConfPathNames;
    {
        // With signals held, clearing and adding fire no click for passing indexes.
        const QSignalBlocker quiet(paths);
        paths.clear();
        paths.addItems(m_phones->LoadPathNames());
        // Setting -1 under the blocker makes the next line a real change when a path exists, so
        // exactly one click shows the first path.
        paths.setCurrentIndex(-1);
    }
    paths.setCurrentIndex(paths.count() > 0 ? 0 : -1);
    // With no paths, both grids hide and the combo is disabled.
    const bool anyPath = !paths.currentText().isEmpty();
    m_ui.grdPhones->setVisible(anyPath);
    m_ui.grdPathLoss->setVisible(anyPath);
    paths.setEnabled(anyPath);
}

void PathLossPage::cmbConfPathNames_Click()
{
    m_pathLoss->ShowPathLoss(m_ui.cmbConfPathNames->currentText());
    // The store is kept on the shown path as well as the grid.
    m_store.setCurrentPathName(m_ui.cmbConfPathNames->currentText());
}

void PathLossPage::makePath(Change change)
{
    // Title 13004 asks for a new path, 13007 for a copy; a cancelled box gives an empty text,
    // refused below.
    const std::optional<QString> answer =
        m_dialogs.inputBox(m_catalogue(13003), m_catalogue(change == Change::Add ? 13004 : 13007));
    // FixedText sizes the name to the path-name width before its quotes are replaced.
    const QString buffer =
        FormText::ReplaceQuotes(FixedText(answer.value_or(QString()), BuildPathLoss::PathNameWidth), true);
    if (buffer.trimmed().isEmpty())
        return;
    // The store is reopened if it was closed.
    if (!m_store.database().isOpen())
        m_store.Initialize(m_publics.PathDataPath);
    if (change == Change::Add)
        m_store.AddPath(buffer);
    else
        m_store.CopyPath(buffer);
    // A name already in use is told (13005/13006) and the list stays as it was.
    if (fromVbBool(m_store.Duplicate())) {
        m_dialogs.messageBox(m_catalogue(13005), m_catalogue(13006), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information);
        return;
    }
    // A failed add or copy leaves the list untouched.
    if (fromVbBool(m_store.DelAddFail()))
        return;
    LoadPathNames();
    // The new path is found by its trimmed name, case-insensitively, and choosing it shows its
    // table.
    m_ui.cmbConfPathNames->setCurrentIndex(
        m_ui.cmbConfPathNames->findText(buffer.trimmed(), Qt::MatchFixedString));
}

void PathLossPage::cmdConfAddPathName_Click() { makePath(Change::Add); }

void PathLossPage::cmdConfCopyPathName_Click() { makePath(Change::Copy); }

void PathLossPage::cmdConfDelPathName_Click()
{
    const QString path = m_ui.cmbConfPathNames->currentText();
    // A blank path has nothing to delete.
    if (path.trimmed().isEmpty())
        return;
    if (!m_store.database().isOpen())
        m_store.Initialize(m_publics.PathDataPath);
    if (!m_store.ConfirmDelete(path))
        return;
    // The compaction needs the file free of every other connection.
    closeModels();
    // The shared connection is closed too, with its flag set to match.
    m_publics.PathLossDb.close();
    m_publics.PathLossDbOpen = VbFalse;
    m_store.DeletePath(path);
    try {
        // Reopening is tried after the delete; if it fails the error is told and the flag stays
        // false.
        m_publics.PathLossDb.open(m_publics.PathDataPath);
        m_publics.PathLossDbOpen = VbTrue;
    } catch (const AppError &error) {
        tellError(error.description());
    }
    // Models reopen and the list reloads, so the deleted path is gone and the first remaining one
    // is shown.
    openModels();
    LoadPathNames();
}

} // namespace vesk
