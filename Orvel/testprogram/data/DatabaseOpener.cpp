#include "DatabaseOpener.h"

#include "DatabaseCompactor.h"
#include "DatabaseFiles.h"
#include "DatabaseUpgrades.h"
#include "Recordset.h"
#include "ResultsStore.h"
#include "ResultsUpkeep.h"

#include "common/EventWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace vesk {

namespace {

// The private copy a file is checked on where the engine must first apply
// what a write left beside it (the journal of a write cut short, a
// write-ahead log), which it cannot do on a file it only reads; the file
// stays as it is until it is accepted. The copy lies beside the file under a
// name of the station's own leftovers (DatabaseFiles::partPath), so that one
// a kill leaves behind goes at the next start; it is thrown away, so nothing
// of it waits for the disk. What is said about it names the file.
class CheckedCopy {
public:
    CheckedCopy(Database &database, const QString &file)
        : m_database(database), m_file(file), m_copy(DatabaseFiles::partPath(DatabaseFiles::realFile(file)))
    {
    }
    ~CheckedCopy()
    {
        if (m_database.isOpen() && m_database.path() == m_copy)
            m_database.close();
        QFile::remove(m_copy);
        for (const DatabaseFiles::EngineSideFile &side : DatabaseFiles::EngineSideFiles)
            QFile::remove(m_copy + side.ending.toString());
    }
    CheckedCopy(const CheckedCopy &) = delete;
    CheckedCopy &operator=(const CheckedCopy &) = delete;

    // Copies the file and its side files and opens the copy, which the engine
    // mends as it opens it.
    void open()
    {
        // Room first: the copies of checks and commands that were cut short.
        DatabaseFiles::removeLeftoverParts(DatabaseFiles::realFile(m_file));
        try {
            DatabaseFiles::copyInto(m_file, m_copy, m_file, DatabaseFiles::Sync::None);
            for (const DatabaseFiles::EngineSideFile &side : DatabaseFiles::EngineSideFiles) {
                if (!side.applied)
                    continue;
                const QString sideFile = DatabaseFiles::sideFile(m_file, side.ending);
                if (QFileInfo::exists(sideFile))
                    DatabaseFiles::copyInto(sideFile, m_copy + side.ending.toString(), sideFile,
                                            DatabaseFiles::Sync::None);
            }
        } catch (const DatabaseError &error) {
            throw DatabaseError(error.number(),
                                QStringLiteral("'%1' has a journal or log beside it that the database engine "
                                               "must apply first (a write cut short, or one going on), and "
                                               "it cannot be checked without a copy, which could not be "
                                               "made: %2")
                                    .arg(m_file, named(error.description())));
        }
        try {
            m_database.open(m_copy);
            m_database.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        } catch (const DatabaseError &error) {
            throw DatabaseError(error.number(), named(error.description()));
        }
    }

    // A text about the copy, naming the file instead.
    QString named(QString text) const { return text.replace(m_copy, m_file); }

private:
    Database &m_database;
    QString m_file;
    QString m_copy;
};

// Whether the engine may have to apply something beside the file before it
// reads it: a write-ahead log with content, or a journal whose header is
// written. The engine writes a journal's header when it syncs the journal,
// so the journal of a write cut short before that begins with a zero byte
// and is never played back; nor is an empty one.
bool somethingToApply(const QString &path)
{
    if (QFileInfo(DatabaseFiles::sideFile(path, u"-wal")).size() > 0)
        return true;
    QFile journal(DatabaseFiles::sideFile(path, u"-journal"));
    char first = 0;
    return journal.open(QIODevice::ReadOnly) && journal.read(&first, 1) == 1 && first != 0;
}

// Opens the file at path for its check, to be read as it stands, or, where
// the engine has something to apply to it first, a private copy. A file kept
// with a rollback journal is opened for writing at once: the engine writes
// nothing beside it or in it for reads (a journal comes only with a write),
// and the trial save that follows the check then finds the file open, its
// schema read once. A file in write-ahead-log mode would gain a log and its
// index at the first read: it is opened read-only until it is accepted.
void openForCheck(Database &database, const QString &path, std::optional<CheckedCopy> &copy)
{
    Database::checkDatabaseFile(path);
    if (somethingToApply(path)) {
        copy.emplace(database, path);
        copy->open();
        return;
    }
    database.open(path, Database::keptWithWriteAheadLog(path) ? Database::Mode::ReadOnly
                                                              : Database::Mode::ReadWrite);
}

// Opens the file at path for writing; why it cannot be, or nothing.
QString openForWriting(Database &database, const QString &path)
{
    try {
        database.open(path);
        return {};
    } catch (const DatabaseError &error) {
        return error.description();
    }
}

} // namespace

DatabaseOpener::DatabaseOpener(DefPublics &publics, Dialogs &dialogs, QString appName, QString programDir)
    : m_publics(publics), m_dialogs(dialogs), m_appName(std::move(appName)),
      m_programDir(std::move(programDir))
{
}

QString DatabaseOpener::text(int id) const { return m_publics.Catalogue(id); }

void DatabaseOpener::setVisible(bool visible)
{
    if (m_setVisible)
        m_setVisible(visible);
}

QString DatabaseOpener::InstallRoot(const QString &programDir)
{
    QString folder = QDir::fromNativeSeparators(programDir);
    // Searched in place: an upper-cased copy can be longer than the name.
    const qsizetype at = folder.indexOf(QLatin1String("TESTPROGRAM"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        folder = folder.left(at);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString DatabaseOpener::readIdentity(Database &database)
{
    try {
        const Database::Rows rows =
            database.query(QStringLiteral("SELECT DBName FROM DatabaseID ORDER BY rowid LIMIT 1"));
        if (!rows.isEmpty())
            return rows.rows.first().first().toString();
    } catch (const DatabaseError &) {
        // No table or no field: a wrong database, told below.
    }
    return QString();
}

DatabaseOpener::Outcome DatabaseOpener::FindDatabase(QString &path, const QString &defaultPath,
                                                     Database &database, const QString &description,
                                                     const QString &expectedName, VbBool &opened,
                                                     StationFileCheck::Kind kind)
{
    if (path.isEmpty() && !m_programDir.isEmpty())
        path = InstallRoot(m_programDir) + defaultPath;
    // Nothing to try: straight to the file dialog, with no error message.
    bool nothingToTry = path.isEmpty();
    bool picked = false;

    // A file that cannot be used is named with the reason; Cancel gives up.
    const auto refuse = [&](const QString &why) {
        setVisible(false);
        return m_dialogs.messageBox(why, text(13509), Dialogs::Buttons::OkCancel,
                                    Dialogs::Icon::Exclamation) == Dialogs::Answer::Cancel;
    };

    for (;;) {
        if (!nothingToTry) {
            bool openedFile = false;
            // Where a file whose side files the engine must apply is checked.
            std::optional<CheckedCopy> copy;
            const auto named = [&copy](const QString &text) { return copy ? copy->named(text) : text; };
            try {
                openForCheck(database, path, copy);
                openedFile = true;
            } catch (const DatabaseError &error) {
                setVisible(false);
                // A configured or default path that leads to no file goes
                // straight to the file dialog; a file that is there but
                // cannot be opened (unreadable, damaged, not a database), or a file the
                // operator picked, is told first.
                if ((picked || error.number() != DatabaseError::FileNotFound) && refuse(error.description()))
                    return Outcome::Cancelled;
            }
            if (openedFile) {
                const QString found = readIdentity(database);
                if (found == expectedName) {
                    // Nothing in the file changes until it is found usable.
                    QString unusable = named(StationFileCheck::whyUnusable(database, kind, path));
                    // Only now is anything written: the trial of a save, always
                    // rolled back, on the copy or on the file opened for writing.
                    if (unusable.isEmpty() && !copy && database.mode() == Database::Mode::ReadOnly)
                        unusable = openForWriting(database, path);
                    if (unusable.isEmpty())
                        unusable = named(StationFileCheck::whyRunsCannotBeSaved(database, kind, path,
                                                                                m_publics.Catalogue));
                    // Accepted: the file itself, where the engine applies what
                    // it applied to the copy.
                    if (unusable.isEmpty() && copy)
                        unusable = openForWriting(database, path);
                    if (unusable.isEmpty()) {
                        copy.reset();
                        // Only beside a file found whole and usable: what
                        // goes is never the one good copy of a database.
                        ResultsUpkeep::removeLeftovers(path);
                        DatabaseCompactor::removeLeftovers(path);
                        opened = VbTrue;
                        setVisible(true);
                        return Outcome::Found;
                    }
                    database.close();
                    if (refuse(unusable))
                        return Outcome::Cancelled;
                } else {
                    // A rejected file is not kept open behind the next attempt.
                    database.close();
                    setVisible(false);
                    QString message = QStringLiteral("'%1'").arg(path);
                    if (found.isEmpty())
                        message += QStringLiteral(" carries no database identity.");
                    message += QStringLiteral("\n\n");
                    if (!found.isEmpty())
                        message +=
                            text(13080) + u' ' + found.toLower() + u' ' + text(13081) + QStringLiteral("  ");
                    message += text(13450) + u' ' + expectedName + u' ' + text(13451);
                    m_dialogs.messageBox(message, text(13083), Dialogs::Buttons::Ok,
                                         Dialogs::Icon::Exclamation);
                    setVisible(true);
                    nothingToTry = true;
                }
            }
        }

        setVisible(false);
        Dialogs::FileChoice choice;
        choice.filter = description + QStringLiteral(" (*.mdb)|*.mdb");
        choice.title = text(13452) + u' ' + expectedName + u' ' + text(13453);
        choice.filterIndex = 1;
        const std::optional<QString> chosen = m_dialogs.openFile(choice);
        if (!chosen || chosen->isEmpty()) {
            if (nothingToTry)
                path.clear();
            return Outcome::Cancelled;
        }
        setVisible(true);
        EventWait::processPendingEvents();
        path = *chosen;
        nothingToTry = false;
        picked = true;
    }
}

DatabaseOpener::Outcome DatabaseOpener::OpenTestDataDb()
{
    VbBool opened = VbFalse;
    const Outcome outcome =
        FindDatabase(m_publics.AppDataPath, QStringLiteral("TestData/") + m_appName + QStringLiteral(".mdb"),
                     m_publics.AppDb, m_appName + QStringLiteral(".mdb test data base"),
                     m_appName + QStringLiteral(" APP"), opened, StationFileCheck::Kind::Application);
    m_publics.AppDbOpen = opened;
    if (outcome == Outcome::Found)
        DatabaseUpgrades::UpgradeApplicationInfo(m_publics.AppDb);
    return outcome;
}

DatabaseOpener::Outcome DatabaseOpener::OpenResultsDb()
{
    VbBool opened = VbFalse;
    const Outcome outcome =
        FindDatabase(m_publics.ResultPath, QStringLiteral("Results/results.mdb"), m_publics.ResultsDb,
                     QStringLiteral("Results.mdb test results database"), QStringLiteral("TEST RESULTS"),
                     opened, StationFileCheck::Kind::Results);
    m_publics.ResultsDbOpen = opened;
    if (outcome == Outcome::Found) {
        DatabaseUpgrades::UpgradeResultsDatabase(m_publics.ResultsDb);
        m_publics.LastRecord = ResultsStore::ReadConfiguration(m_publics.ResultsDb).lastRecord;
    }
    return outcome;
}

DatabaseOpener::Outcome DatabaseOpener::OpenPathLossDB()
{
    VbBool opened = VbFalse;
    const Outcome outcome =
        FindDatabase(m_publics.PathDataPath, QStringLiteral("TestData/pathloss.mdb"), m_publics.PathLossDb,
                     QStringLiteral("Pathloss.mdb path loss database"), QStringLiteral("PATH LOSS"), opened,
                     StationFileCheck::Kind::PathLoss);
    m_publics.PathLossDbOpen = opened;
    if (outcome == Outcome::Found)
        DatabaseUpgrades::UpgradeSupportDatabase(m_publics.PathLossDb);
    return outcome;
}

DatabaseOpener::Outcome DatabaseOpener::OpenResultsInfoDb()
{
    VbBool opened = VbFalse;
    const Outcome outcome =
        FindDatabase(m_publics.ResultInfoDataPath, QStringLiteral("Results/ResultsInfo.mdb"),
                     m_publics.ResultsInfoDb, QStringLiteral("ResultsInfo.mdb Results Information data base"),
                     QStringLiteral("RESULTS INFORMATION"), opened, StationFileCheck::Kind::ResultsInfo);
    m_publics.ResultsInfoDbOpen = opened;
    if (outcome == Outcome::Found)
        DatabaseUpgrades::UpgradeSupportDatabase(m_publics.ResultsInfoDb);
    return outcome;
}

DatabaseOpener::Outcome DatabaseOpener::OpenFailureCodesDb()
{
    VbBool opened = VbFalse;
    const Outcome outcome =
        FindDatabase(m_publics.FailureCodesDataPath, QStringLiteral("TestData/FailureCodes.mdb"),
                     m_publics.FailureCodesDb, QStringLiteral("FailureCodes.mdb Error Codes data base"),
                     QStringLiteral("ERROR CODES"), opened, StationFileCheck::Kind::FailureCodes);
    m_publics.FailureCodesDbOpen = opened;
    if (outcome == Outcome::Found)
        DatabaseUpgrades::UpgradeSupportDatabase(m_publics.FailureCodesDb);
    return outcome;
}

DatabaseOpener::Outcome DatabaseOpener::OpenAll()
{
    for (auto opener :
         {&DatabaseOpener::OpenTestDataDb, &DatabaseOpener::OpenResultsDb, &DatabaseOpener::OpenPathLossDB,
          &DatabaseOpener::OpenResultsInfoDb, &DatabaseOpener::OpenFailureCodesDb}) {
        if ((this->*opener)() == Outcome::Cancelled)
            return Outcome::Cancelled;
    }
    return Outcome::Found;
}

QString DatabaseOpener::SetAppTitle()
{
    QString title;
    try {
        Recordset info = Recordset::openTable(m_publics.AppDb, QStringLiteral("Application Info"));
        if (info.findFirst(QStringLiteral("Info Item"), QStringLiteral("Application Title"))) {
            const QVariant value = info.value(QStringLiteral("Info Value"));
            if (!value.isNull())
                title = (QStringLiteral(" - ") + value.toString()).left(50);
        }
    } catch (const DatabaseError &) {
        // The caption keeps what it has so far.
    }
    return QStringLiteral("VeSK") + title.trimmed();
}

} // namespace vesk
