#include "StationLock.h"

#include "common/Dialogs.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// An account's name, or its number where the system knows no name for it.
QString accountName(uid_t user)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char text[4096];
    if (::getpwuid_r(user, &entry, text, sizeof text, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

// Whether the process a lock file of this host names has ended: no process
// has its id any more, or the id now belongs to another program. A process
// this user may not look at is taken as running.
bool processHasEnded(qint64 pid, const QString &program)
{
    if (pid > std::numeric_limits<pid_t>::max() || (::kill(pid_t(pid), 0) == -1 && errno == ESRCH))
        return true;
    if (program.isEmpty())
        return false;
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0)
        return false;
    QByteArray running(target, length);
    // A program file replaced while it runs is still the same program.
    const QByteArray replaced(" (deleted)");
    if (running.endsWith(replaced))
        running.chop(replaced.size());
    return QFileInfo(QFile::decodeName(running)).fileName() != QFileInfo(program).fileName();
}

// Who a lock file names as its holder. Qt's lock writes its process id, its
// program's file name, its host name, the machine's id and the id of the
// machine's boot, each on a line of its own, in one write after it has made
// and locked the file.
struct Holder {
    qint64 pid = 0; // 0: the file names no holder (empty, cut short or garbled)
    QString host;
    bool elsewhere = false; // of another host: cannot be checked from here
    bool ended = false;     // of this host, and it has ended (or the machine restarted since)

    bool named() const { return pid > 0; }
    // "process 1234", with the host when it is another.
    QString text() const
    {
        QString holder = QStringLiteral("process %1").arg(pid);
        if (elsewhere)
            holder +=
                host.isEmpty() ? QStringLiteral(" on another computer") : QStringLiteral(" on %1").arg(host);
        return holder;
    }
};

Holder holderNamedIn(const QByteArray &content)
{
    const QList<QByteArray> parts = content.split('\n');
    // The process, its program and its host come in one write: a file without
    // all three whole lines names no one.
    if (parts.size() < 4)
        return {};
    // Only a whole line counts: what follows the last line break is none.
    const auto line = [&parts](qsizetype i) { return i + 1 < parts.size() ? parts.at(i) : QByteArray(); };
    bool isNumber = false;
    const qint64 pid = line(0).toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return {};
    Holder holder;
    holder.pid = pid;
    holder.host = QString::fromUtf8(line(2));
    bool thisHost = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    // The machine's id says it better than a host name that may have changed.
    const QByteArray machine = line(3);
    const QByteArray ourMachine = QSysInfo::machineUniqueId();
    if (!machine.isEmpty() && !ourMachine.isEmpty())
        thisHost = machine == ourMachine;
    holder.elsewhere = !thisHost;
    if (thisHost) {
        const QByteArray boot = line(4);
        holder.ended = (!boot.isEmpty() && boot != QSysInfo::bootUniqueId()) ||
                       processHasEnded(pid, QString::fromUtf8(line(1)));
    }
    return holder;
}

// A file found at a lock's path, opened once (never through a symbolic
// link), its locks taken as its holder takes them, then judged through that
// one descriptor: the file judged is the file that would be removed.
class FoundFile {
public:
    enum class State {
        Gone,       // nothing at the path
        Unusable,   // no lock file stands there
        Unreadable, // a plain file this user cannot read, or a folder it cannot look into:
                    // whether the station is held cannot be told
        Held,       // a live holder keeps it locked
        Free,       // no one keeps it locked
    };
    enum class Removal { Removed, Replaced, Failed };

    explicit FoundFile(const QString &path);
    ~FoundFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FoundFile(const FoundFile &) = delete;
    FoundFile &operator=(const FoundFile &) = delete;

    State state() const { return m_state; }
    // What is wrong with an unusable file ("is a folder", ...).
    const QString &problem() const { return m_problem; }
    const Holder &holder() const { return m_holder; }
    // The account that owns an unreadable file, or the folder this user
    // cannot look into for one.
    uid_t owner() const { return m_owner; }
    // The folder this user cannot look into, where that hides the file.
    const QString &closedFolder() const { return m_closedFolder; }
    // A free file that no running holder keeps. One that names a holder of
    // this host is left by a program that has ended, whatever process its
    // number names now, since a live holder keeps its file locked; where the
    // folder keeps no locks, or for a holder of another host, only the
    // process it names can tell. One that names none is stale once it is
    // older than the moment a holder takes to write its name (its last change
    // that far from the clock either way, since the clock may have been set
    // back).
    bool stale() const
    {
        if (m_state != State::Free)
            return false;
        if (!m_holder.named())
            return m_ageMs > StationLock::UnnamedLockAgeSeconds * 1000LL;
        return m_holder.ended || (m_locksWork && !m_holder.elsewhere);
    }
    // Whole seconds until an unnamed file is old enough to be stale.
    int secondsUntilStale() const
    {
        return int(std::max<qint64>(0, StationLock::UnnamedLockAgeSeconds * 1000LL - m_ageMs) / 1000) + 1;
    }
    // Removes the file if its path still names it. While the file is locked
    // here, no other start removes it, so the path cannot change between the
    // look and the removal; one that names another file is left alone. The
    // system's reason in `why` when it fails.
    Removal removeIfStillThere(QString *why) const;

private:
    QByteArray m_path;
    int m_fd = -1;
    State m_state = State::Gone;
    QString m_problem;
    Holder m_holder;
    bool m_locksWork = false;
    uid_t m_owner = 0;
    QString m_closedFolder;
    qint64 m_ageMs = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

FoundFile::FoundFile(const QString &path) : m_path(QFile::encodeName(path))
{
    // Never a link's target; never waiting on a pipe or a device.
    constexpr int how = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    m_fd = ::open(m_path.constData(), O_RDWR | how);
    const bool writable = m_fd >= 0;
    if (m_fd < 0 && (errno == EACCES || errno == EISDIR || errno == EROFS || errno == ETXTBSY))
        m_fd = ::open(m_path.constData(), O_RDONLY | how);
    if (m_fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return;
        struct stat status {};
        const int looked = ::lstat(m_path.constData(), &status) == 0 ? 0 : errno;
        if (error == EACCES && looked == 0 && S_ISREG(status.st_mode)) {
            m_state = State::Unreadable;
            m_owner = status.st_uid;
            return;
        }
        // A folder this user may not look into may hold a lock as well as
        // not: it is not taken for free either.
        if (error == EACCES && looked == EACCES) {
            // The closed folder is the nearest one up that this user can see.
            QString folder = QFileInfo(QFile::decodeName(m_path)).absolutePath();
            for (;;) {
                if (::stat(QFile::encodeName(folder).constData(), &status) == 0) {
                    m_state = State::Unreadable;
                    m_closedFolder = folder;
                    m_owner = status.st_uid;
                    return;
                }
                const QString up = QFileInfo(folder).absolutePath();
                if (up == folder)
                    break;
                folder = up;
            }
        }
        m_state = State::Unusable;
        if (error == ELOOP)
            m_problem = QStringLiteral("is a symbolic link");
        else if (error == EACCES)
            m_problem = QStringLiteral("cannot be read by this user");
        else if (error == ENXIO)
            m_problem = QStringLiteral("is not a plain file");
        else
            m_problem = QStringLiteral("cannot be opened (%1)").arg(errorText(error));
        return;
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        m_state = State::Unusable;
        m_problem = QStringLiteral("cannot be examined (%1)").arg(errorText(errno));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        m_state = State::Unusable;
        m_problem =
            S_ISDIR(status.st_mode) ? QStringLiteral("is a folder") : QStringLiteral("is not a plain file");
        return;
    }
    m_device = status.st_dev;
    m_inode = status.st_ino;
    // A holder keeps both locks; a folder that supports neither leaves the
    // judgement to what the file says.
    const int flocked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    bool held = flocked == EWOULDBLOCK;
    m_locksWork = flocked == 0 || held;
    if (!held) {
        struct flock wholeFile {};
        wholeFile.l_type = writable ? F_WRLCK : F_RDLCK;
        wholeFile.l_whence = SEEK_SET;
        const int recorded = ::fcntl(m_fd, F_SETLK, &wholeFile) == 0 ? 0 : errno;
        held = recorded == EACCES || recorded == EAGAIN;
        m_locksWork = m_locksWork || recorded == 0 || held;
    }
    m_state = held ? State::Held : State::Free;
    char content[4096];
    ssize_t length;
    do
        length = ::pread(m_fd, content, sizeof content, 0);
    while (length < 0 && errno == EINTR);
    m_holder = holderNamedIn(length > 0 ? QByteArray(content, length) : QByteArray());
    const qint64 changed = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    m_ageMs = qAbs(QDateTime::currentMSecsSinceEpoch() - changed);
}

FoundFile::Removal FoundFile::removeIfStillThere(QString *why) const
{
    struct stat named {};
    if (::lstat(m_path.constData(), &named) != 0 || named.st_dev != m_device || named.st_ino != m_inode)
        return Removal::Replaced;
    if (::unlink(m_path.constData()) == 0)
        return Removal::Removed;
    *why = errorText(errno);
    return Removal::Failed;
}

// How long a start waits for its turn at most: long enough for a helper
// file left empty by a start that ended to become stale.
constexpr int TurnWaitMs = (StationLock::UnnamedLockAgeSeconds + 2) * 1000;

// One start's turn to judge and take over a station's lock. The turn is the
// helper file beside the lock that Qt's lock also takes before it removes a
// lock it finds stale, so that no such removal runs between this start's
// look at the lock and its removal or its new lock. A helper file left by a
// start that ended is taken over, judged like a lock file.
class Turn {
public:
    enum class State {
        Taken,
        Open,         // the helper's path holds no file a start could take: no one takes turns
        CannotBeMade, // its folder cannot be written (why() says more)
        Busy,         // another start keeps it, longer than a start takes
    };

    Turn(const QString &helperPath, const std::function<void()> &whileWaiting,
         const std::function<void(const QString &)> &afterMaking);

    State state() const { return m_state; }
    QString why() const { return m_helper.why(); }
    const Holder &busyWith() const { return m_busyWith; }
    // Whether the turn is still this start's alone: a start stopped for long
    // between making its helper file and locking it may have had the file
    // taken over by another start meanwhile.
    bool stillOurs() const { return m_state != State::Taken || m_helper.stillAtItsPath(); }

private:
    OwnLockFile m_helper;
    State m_state = State::Busy;
    Holder m_busyWith;
};

Turn::Turn(const QString &helperPath, const std::function<void()> &whileWaiting,
           const std::function<void(const QString &)> &afterMaking)
    : m_helper(helperPath)
{
    if (afterMaking)
        m_helper.setAfterMaking([this, &afterMaking] { afterMaking(m_helper.path()); });
    const QDeadlineTimer deadline(TurnWaitMs);
    unsigned long pauseMs = 10;
    while (true) {
        switch (m_helper.take()) {
        case OwnLockFile::Result::Taken: m_state = State::Taken; return;
        case OwnLockFile::Result::CannotBeMade: m_state = State::CannotBeMade; return;
        case OwnLockFile::Result::Busy: break;
        }
        const FoundFile found(helperPath);
        if (found.state() == FoundFile::State::Unusable || found.state() == FoundFile::State::Unreadable) {
            m_state = State::Open;
            return;
        }
        QString why;
        const bool goneNow = found.state() == FoundFile::State::Gone ||
                             (found.stale() && found.removeIfStillThere(&why) != FoundFile::Removal::Failed);
        if (goneNow && !deadline.hasExpired())
            continue;
        if (deadline.hasExpired()) {
            m_busyWith = found.holder();
            return;
        }
        if (whileWaiting)
            whileWaiting();
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 200UL);
    }
}

QString lockFileFor(const QString &machineSettingsFile)
{
    // Not "<settings file>.lock": the settings reader locks that name itself
    // while it writes the file, and would wait for this lock for good.
    const QFileInfo settings(machineSettingsFile);
    return settings.dir().filePath(settings.completeBaseName() + QStringLiteral(".station.lock"));
}

// How often a start looks again at a lock file that another start removed
// or replaced meanwhile, before it gives up for now.
constexpr int Looks = 4;

} // namespace

StationLock::StationLock(const QString &machineSettingsFile)
    : m_settingsFile(machineSettingsFile), m_lockFile(lockFileFor(machineSettingsFile)), m_lock(m_lockFile)
{
    m_lock.setAfterMaking([this] {
        if (m_afterMaking)
            m_afterMaking(m_lockFile);
    });
}

StationLock::~StationLock() = default;

StationLock::Outcome StationLock::acquire()
{
    m_message.clear();
    if (m_lock.isHeld())
        return Outcome::Held;
    const QString where =
        QStringLiteral("\n\nStation: %1\nLock file: %2").arg(shown(m_settingsFile), shown(m_lockFile));
    const auto unguarded = [this](const QString &what) {
        m_message = QStringLiteral("VeSK cannot keep this station to one program: the lock file %1 %2.  The "
                                   "station starts, but a second copy started on it would not be stopped.")
                        .arg(shown(m_lockFile), what);
        return Outcome::Unguarded;
    };
    const auto anotherStartIsTaking = [this, &where](const QString &who, const QString &ifItStays) {
        m_message = QStringLiteral("VeSK cannot start on this station yet: another start of VeSK%1 is taking "
                                   "the station this moment.  Start again in a moment%2.%3")
                        .arg(who, ifItStays, where);
        return Outcome::NotYet;
    };
    // A new station has no settings folder until its settings are first
    // saved. The folders made here let every account look into them,
    // whatever the umask, as the other accounts' starts must read the lock.
    QStringList newFolders;
    for (QString folder = QFileInfo(m_lockFile).absolutePath(); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath())
        newFolders << folder;
    if (!QDir().mkpath(QFileInfo(m_lockFile).absolutePath()))
        return unguarded(QStringLiteral("cannot be made (its folder cannot be made or written)"));
    for (const QString &folder : std::as_const(newFolders))
        ::chmod(QFile::encodeName(folder).constData(), 0755);

    const QString helperFile = m_lockFile + QStringLiteral(".rmlock");
    const Turn turn(helperFile, m_whileWaiting, m_afterMaking);
    if (turn.state() == Turn::State::Busy) {
        const Holder &other = turn.busyWith();
        return anotherStartIsTaking(
            other.named() && !other.ended ? QStringLiteral(" (%1)").arg(other.text()) : QString(),
            QStringLiteral("; if this stays so while no copy is starting, remove the file %1")
                .arg(shown(helperFile)));
    }
    // Where the folder cannot be written, no lock is made or removed: what
    // stands there is only judged.
    const bool mayChange = turn.state() != Turn::State::CannotBeMade;
    // Makes the lock where none stands now; `left` says what a lock taken
    // over was left as. The station is this start's only while both its files
    // are still at their paths: a start stopped for long between making one
    // and locking it may have had it taken over by another start meanwhile.
    // No outcome: another start has made a lock meanwhile, to be judged.
    const auto take = [&](const QString &left) -> std::optional<Outcome> {
        switch (m_lock.take()) {
        case OwnLockFile::Result::Taken: break;
        case OwnLockFile::Result::Busy: return std::nullopt;
        case OwnLockFile::Result::CannotBeMade:
            return unguarded(QStringLiteral("cannot be made (%1)").arg(m_lock.why()));
        }
        const bool turnKept = turn.stillOurs();
        if (turnKept && m_lock.stillAtItsPath()) {
            if (!left.isEmpty())
                qWarning().noquote()
                    << QStringLiteral("VeSK took over the lock file %1: %2.").arg(shown(m_lockFile), left);
            return Outcome::Held;
        }
        m_lock.release();
        if (!turnKept)
            return anotherStartIsTaking(QString(), QString());
        return std::nullopt;
    };
    for (int look = 0; look < Looks; ++look) {
        const FoundFile found(m_lockFile);
        switch (found.state()) {
        case FoundFile::State::Gone:
            if (!mayChange)
                return unguarded(QStringLiteral("cannot be made (%1)").arg(turn.why()));
            if (const std::optional<Outcome> outcome = take(QString()))
                return *outcome;
            continue; // another start made it this moment
        case FoundFile::State::Unusable:
            m_message =
                QStringLiteral("VeSK cannot keep this station to one program: the lock file %1 %2, so no "
                               "program can hold it.  The station starts, but a second copy started on "
                               "it would not be stopped; remove what stands at that path to have the "
                               "station guarded again.")
                    .arg(shown(m_lockFile), found.problem());
            return Outcome::Unusable;
        case FoundFile::State::Unreadable:
            m_message =
                !found.closedFolder().isEmpty()
                    ? QStringLiteral(
                          "VeSK may already be running on this station under the account %1: the "
                          "folder of the station's lock file belongs to that account, and this user "
                          "cannot look into it to tell whether a program holds the station.  If every "
                          "account that runs the station may use it, open the folder %2 to them.%3")
                          .arg(accountName(found.owner()), shown(found.closedFolder()), where)
                    : QStringLiteral(
                          "VeSK may already be running on this station under the account %1: the "
                          "station's lock file belongs to that account, and this user cannot read it "
                          "to tell whether its program still runs.  If no VeSK runs under the "
                          "account %1, the lock file may be removed.%2")
                          .arg(accountName(found.owner()), where);
            return Outcome::HeldElsewhere;
        case FoundFile::State::Held:
        case FoundFile::State::Free: break;
        }
        const Holder &holder = found.holder();
        if (!found.stale() && (found.state() == FoundFile::State::Held || holder.named())) {
            // An ended process is never called running, whoever keeps its file.
            const bool shownHolder = holder.named() && !holder.ended;
            const QString host = holder.host.isEmpty() ? QStringLiteral("that computer") : holder.host;
            m_message =
                QStringLiteral(
                    "VeSK is already running on this station%1.  Only one copy may run on a station "
                    "at a time: use the window that is open%2, or close it before starting again.%3%4")
                    .arg(shownHolder ? QStringLiteral(" (%1)").arg(holder.text()) : QString(),
                         holder.elsewhere ? QStringLiteral(" there") : QString(),
                         holder.elsewhere
                             ? QStringLiteral("  A program on another computer cannot be checked "
                                              "from here: if VeSK no longer runs on %1, remove the "
                                              "lock file.")
                                   .arg(host)
                             : QString(),
                         where);
            return Outcome::HeldElsewhere;
        }
        if (!found.stale()) {
            m_message =
                QStringLiteral("VeSK cannot start on this station yet: its lock file names no program.  "
                               "Either a copy of VeSK is starting on the station this moment, or one "
                               "ended before writing its name there.  If none is starting, start again "
                               "in %1 seconds: a lock file that names no program is taken over then.%2")
                    .arg(found.secondsUntilStale())
                    .arg(where);
            return Outcome::NotYet;
        }
        const QString left =
            !holder.named() ? QStringLiteral("it named no program (it was left by a program that ended "
                                             "before writing its name)")
            : holder.ended  ? QStringLiteral("it named %1, which has ended").arg(holder.text())
                            : QStringLiteral("it named %1, but no program kept it locked").arg(holder.text());
        if (!mayChange)
            return unguarded(QStringLiteral("cannot be taken over: %1, and %2").arg(left, turn.why()));
        if (m_beforeRemoving)
            m_beforeRemoving();
        QString why;
        switch (found.removeIfStillThere(&why)) {
        case FoundFile::Removal::Removed: break;
        case FoundFile::Removal::Replaced: continue;
        case FoundFile::Removal::Failed:
            return unguarded(
                QStringLiteral("cannot be taken over: %1, and it cannot be removed (%2)").arg(left, why));
        }
        if (const std::optional<Outcome> outcome = take(left))
            return *outcome;
    }
    m_message =
        QStringLiteral("VeSK cannot start on this station yet: its lock file changed at every look, as "
                       "other starts of VeSK are taking the station this moment.  Start again in a "
                       "moment.%1")
            .arg(where);
    return Outcome::NotYet;
}

bool StationLock::admit(Dialogs *dialogs)
{
    const Outcome outcome = acquire();
    if (outcome == Outcome::Held)
        return true;
    const bool refused = outcome == Outcome::HeldElsewhere || outcome == Outcome::NotYet;
    qWarning().noquote() << m_message;
    if (dialogs)
        dialogs->messageBox(m_message, QStringLiteral("VeSK"), Dialogs::Buttons::Ok,
                            refused ? Dialogs::Icon::Critical : Dialogs::Icon::Exclamation, 1);
    return !refused;
}

} // namespace vesk
