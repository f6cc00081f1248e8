#include "StationLock.h"

#include "common/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QtDebug>

namespace vesk {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Who holds the lock, as its file says: "process 1234", with the host when
// it is another; empty when the file cannot be read (its holder just ended).
QString holderOf(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&pid, &host, &program))
        return {};
    QString holder = QStringLiteral("process %1").arg(pid);
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        holder += QStringLiteral(" on %1").arg(host);
    return holder;
}

QString lockFileFor(const QString &machineSettingsFile)
{
    // Not "<settings file>.lock": the settings reader locks that name itself
    // while it writes the file, and would wait for this lock for good.
    const QFileInfo settings(machineSettingsFile);
    return settings.dir().filePath(settings.completeBaseName() + QStringLiteral(".station.lock"));
}

} // namespace

StationLock::StationLock(const QString &machineSettingsFile)
    : m_settingsFile(machineSettingsFile), m_lockFile(lockFileFor(machineSettingsFile)),
      m_lock(std::make_unique<QLockFile>(m_lockFile))
{
    // Only a process that has gone frees the lock: a station's program runs
    // for days, so no age makes its lock stale.
    m_lock->setStaleLockTime(0);
}

StationLock::~StationLock() = default;

StationLock::Outcome StationLock::acquire()
{
    m_message.clear();
    if (m_lock->isLocked())
        return Outcome::Held;
    // A new station has no settings folder until its settings are first saved.
    const QString folder = QFileInfo(m_lockFile).absolutePath();
    if (QDir().mkpath(folder) && m_lock->tryLock(0))
        return Outcome::Held;
    if (m_lock->error() == QLockFile::LockFailedError) {
        const QString holder = holderOf(*m_lock);
        m_message = QStringLiteral("VeSK is already running on this station%1.  Only one copy may run on a "
                                   "station at a time: use the window that is open, or close it before "
                                   "starting again.\n\nStation: %2")
                        .arg(holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder),
                             shown(m_settingsFile));
        return Outcome::HeldElsewhere;
    }
    const QString why = m_lock->error() == QLockFile::PermissionError
                            ? QStringLiteral("its folder cannot be written")
                            : QStringLiteral("its folder cannot be made or written");
    m_message = QStringLiteral("VeSK cannot keep this station to one program: the lock file %1 cannot be "
                               "made (%2).  The station starts, but a second copy started on it would not "
                               "be stopped.")
                    .arg(shown(m_lockFile), why);
    return Outcome::Unguarded;
}

bool StationLock::admit(Dialogs *dialogs)
{
    const Outcome outcome = acquire();
    if (outcome == Outcome::Held)
        return true;
    const bool refused = outcome == Outcome::HeldElsewhere;
    qWarning().noquote() << m_message;
    if (dialogs)
        dialogs->messageBox(m_message, QStringLiteral("VeSK"), Dialogs::Buttons::Ok,
                            refused ? Dialogs::Icon::Critical : Dialogs::Icon::Exclamation, 1);
    return !refused;
}

} // namespace vesk
