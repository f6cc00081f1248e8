#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/data/StationLock.h"

#include "PermissionsFixture.h"
#include "common/ScriptedDialogs.h"
#include "tests/common/PeerTiming.h"
#include "tests/common/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <semaphore>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vesk;
using Outcome = StationLock::Outcome;

namespace {

// How a station's settings folder is when a program starts on it.
enum class Folder {
    HeldByAnother,
    LockNamingNoProgramYet,
    PlainFileInItsPlace,
    ReadOnly,
    ReadOnlyWithALockLeft,
    FolderAtTheLockPath,
    UnreadableLock,
};

// Sets a file's last change `seconds` before now (after it, for a negative
// number); a link itself, not its target.
bool age(const QString &path, int seconds)
{
    struct timeval now {};
    ::gettimeofday(&now, nullptr);
    now.tv_sec -= seconds;
    const struct timeval times[2] = {now, now};
    return ::lutimes(QFile::encodeName(path).constData(), times) == 0;
}

constexpr int Minute = 60;
constexpr int TwoDays = 2 * 24 * 60 * 60;

// The id of a process that has ended: one started and waited for here.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList{});
    if (!process.waitForStarted(test::PeerWaitMs))
        qFatal("cannot start true: %s", qPrintable(process.errorString()));
    const qint64 pid = process.processId();
    if (!process.waitForFinished(test::PeerWaitMs))
        qFatal("true did not end");
    return pid;
}

// The file name of the program a process runs; "vesk" where this user may
// not see it.
QByteArray programOf(qint64 pid)
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return program.isEmpty() ? QByteArrayLiteral("vesk") : QFile::encodeName(QFileInfo(program).fileName());
}

// A lock file's content from a pattern: {running} and {ended} stand for the
// id of this process and of one that has ended, {parent} for the id of the
// process that started this one (alive while it waits for it), {host} and
// {machine} for this host's name and id, {boot} for this boot's id; {program
// of parent} and {program of 1} for the programs those processes run.
QByteArray lockContent(QByteArray pattern)
{
    if (pattern.contains("{ended}"))
        pattern.replace("{ended}", QByteArray::number(endedProcess()));
    return pattern.replace("{running}", QByteArray::number(QCoreApplication::applicationPid()))
        .replace("{program of parent}", programOf(::getppid()))
        .replace("{parent}", QByteArray::number(::getppid()))
        .replace("{program of 1}", programOf(1))
        .replace("{host}", QSysInfo::machineHostName().toUtf8())
        .replace("{machine}", QSysInfo::machineUniqueId())
        .replace("{boot}", QSysInfo::bootUniqueId());
}

// A child process that has ended and that this process has not yet waited
// for: a zombie, whose number still answers as a process's.
class Zombie {
public:
    Zombie() : m_pid(::fork())
    {
        if (m_pid == 0)
            ::_exit(0);
    }
    ~Zombie()
    {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    Zombie(const Zombie &) = delete;
    Zombie &operator=(const Zombie &) = delete;

    pid_t pid() const { return m_pid; }
    // Whether the system shows it ended: its state after its name is Z.
    bool ended() const
    {
        const QByteArray status = test::readFile(QStringLiteral("/proc/%1/stat").arg(m_pid));
        return status.mid(status.lastIndexOf(')') + 1).trimmed().startsWith('Z');
    }

private:
    pid_t m_pid;
};

// The start of the refusal of a station this test's process holds.
QString heldByThisProcess()
{
    return QStringLiteral("VeSK is already running on this station (process %1)")
        .arg(QCoreApplication::applicationPid());
}

// A lock left by a program that ended, which a start takes over in its turn.
bool leaveALockOfAnEndedProgram(const QString &lockFile)
{
    return test::writeFile(lockFile, lockContent("{ended}\nvesk\n{host}\n{machine}\n{boot}\n"));
}

void expectATakeOver()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^VeSK took over the lock file")));
}

// The account that runs this test, by name where it has one.
QString thisAccount()
{
    const struct passwd *entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::getuid());
}

// Makes a file this test made unreadable to the user it acts as under
// PermissionsBind: to another account (as root, which acts as user 65534),
// the mode another account's lock gets under the umask 077; to this very
// account, no permission at all.
bool makeUnreadable(const QString &path) { return test::setMode(path, ::geteuid() == 0 ? 0600 : 0); }

// The file at a path, as the system knows it.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity &) const = default;
};
std::optional<Identity> identityOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

// A station's settings and lock file, the folder made.
struct LockFixture {
    QTemporaryDir station;
    QString settings = station.filePath(QStringLiteral("Settings/OrvelVesk.ini"));
    QString lockFile = station.filePath(QStringLiteral("Settings/OrvelVesk.station.lock"));
    QString helperFile = lockFile + QStringLiteral(".rmlock");

    LockFixture() { QDir().mkpath(station.filePath(QStringLiteral("Settings"))); }
    // Lets another account in (root made the folders for its own alone).
    bool openToAll() const
    {
        return test::openFolderToAll(station.path()) &&
               test::openFolderToAll(station.filePath(QStringLiteral("Settings")));
    }
};

// A descriptor kept open by the test, closed however the test ends.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    void close()
    {
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    }
};

// A holder of a lock file that keeps it locked, as Qt's lock does.
bool lockAsAHolder(int fd)
{
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_SETLK, &wholeFile) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Folder)
Q_DECLARE_METATYPE(Outcome)

class tst_StationLock : public QObject {
    Q_OBJECT
private slots:
    // A new station (no settings folder yet) is taken; while it is held no
    // other lock gets it, and a refused one leaves the holder's lock alone;
    // once the holder lets go, the next start takes it.
    void oneHolderAtATime()
    {
        const QTemporaryDir station;
        const QString settings = station.filePath(QStringLiteral("Settings/OrvelVesk.ini"));
        const QString lockFile = station.filePath(QStringLiteral("Settings/OrvelVesk.station.lock"));
        {
            StationLock first(settings);
            QCOMPARE(first.acquire(), Outcome::Held);
            QVERIFY(QFile::exists(lockFile));
            QCOMPARE(first.acquire(), Outcome::Held);
            QVERIFY(first.message().isEmpty());
            {
                StationLock second(settings);
                QCOMPARE(second.acquire(), Outcome::HeldElsewhere);
                const QString told = second.message();
                QVERIFY2(told.contains(QLatin1String("VeSK is already running on this station")),
                         qPrintable(told));
                QVERIFY2(told.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
                         qPrintable(told));
                QVERIFY2(told.contains(settings), qPrintable(told));
                QVERIFY2(told.contains(lockFile), qPrintable(told));
            }
            StationLock third(settings);
            QCOMPARE(third.acquire(), Outcome::HeldElsewhere);
            QVERIFY(QFile::exists(lockFile));
        }
        QVERIFY(!QFile::exists(lockFile));
        StationLock next(settings);
        QCOMPARE(next.acquire(), Outcome::Held);
    }

    // A lock file found at a start, no live holder keeping it locked unless
    // said: one that names a process of this host is taken over, whether
    // that process has ended, its id is now used by another program, it ran
    // before the machine restarted, or it runs and is no holder (a live
    // holder keeps its file locked): any running process, another user's,
    // or a zombie; one that names no program (empty, garbled or cut short,
    // as a power cut between its making and its content reaching the disk
    // leaves it) once its last change lies more than the moment a holder
    // takes to write its name from the clock, ahead of it too (the clock set
    // back); before that the start is refused, and told so. One that a live
    // holder keeps locked, or that names a program on another host, is never
    // given up, however old.
    void aLockFileFoundAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("content"); // a pattern for lockContent()
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("lockedByALiveHolder");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("told"); // in the warning of a take-over, or in the refusal
        const QString namedNone = QStringLiteral("it named no program");
        const QString notYet = QStringLiteral("its lock file names no program");
        QTest::newRow("empty, a minute old") << QByteArray() << Minute << false << Outcome::Held << namedNone;
        QTest::newRow("empty, two days old")
            << QByteArray() << TwoDays << false << Outcome::Held << namedNone;
        QTest::newRow("empty, a minute ahead of the clock")
            << QByteArray() << -Minute << false << Outcome::Held << namedNone;
        QTest::newRow("a stray line, a minute old")
            << QByteArray("x!\n") << Minute << false << Outcome::Held << namedNone;
        QTest::newRow("a binary line, two days old")
            << QByteArray("\0\x01\xff\n", 4) << TwoDays << false << Outcome::Held << namedNone;
        QTest::newRow("a name cut short before its host, a minute old")
            << QByteArray("{running}\ntst_StationLock\n") << Minute << false << Outcome::Held << namedNone;
        QTest::newRow("naming a process that has ended, just made")
            << QByteArray("{ended}\nvesk\n{host}\n{machine}\n{boot}\n") << 0 << false << Outcome::Held
            << "which has ended";
        QTest::newRow("naming this process before the machine restarted")
            << QByteArray("{running}\ntst_StationLock\n{host}\n{machine}\nanother-boot\n") << Minute << false
            << Outcome::Held << "which has ended";
        QTest::newRow("naming a process id that another program uses now")
            << QByteArray("{running}\nvesk\n{host}\n") << Minute << false << Outcome::Held
            << "which has ended";
        // Each names the program its process runs, so only the lock tells.
        const QString unkept = QStringLiteral("but no program kept it locked");
        QTest::newRow("naming this running program, two days old")
            << QByteArray("{running}\n" + QFile::encodeName(QCoreApplication::applicationFilePath()) +
                          "\n{host}\n")
            << TwoDays << false << Outcome::Held << "it named process {running}, " + unkept;
        QTest::newRow("naming the running process that started this test, just made")
            << QByteArray("{parent}\n{program of parent}\n{host}\n{machine}\n{boot}\n") << 0 << false
            << Outcome::Held << unkept;
        QTest::newRow("naming process 1, another user's for all but root")
            << QByteArray("1\n{program of 1}\n{host}\n{machine}\n{boot}\n") << Minute << false
            << Outcome::Held << unkept;
        QTest::newRow("naming a process that has ended and is not yet waited for")
            << QByteArray("{zombie}\nvesk\n{host}\n{machine}\n{boot}\n") << 0 << false << Outcome::Held
            << "it named process";
        QTest::newRow("empty, just made") << QByteArray() << 0 << false << Outcome::NotYet << notYet;
        QTest::newRow("a stray line, just made")
            << QByteArray("x!\n") << 0 << false << Outcome::NotYet << notYet;
        QTest::newRow("empty, five seconds ahead of the clock")
            << QByteArray() << -5 << false << Outcome::NotYet << notYet;
        QTest::newRow("empty, a minute old, locked by a live holder")
            << QByteArray() << Minute << true << Outcome::HeldElsewhere
            << "VeSK is already running on this station.";
        QTest::newRow("naming a running program, locked by it, two days old")
            << QByteArray("{running}\n" + QFile::encodeName(QCoreApplication::applicationFilePath()) +
                          "\n{host}\n")
            << TwoDays << true << Outcome::HeldElsewhere
            << "already running on this station (process {running})";
        QTest::newRow("naming a process on another host, two days old")
            << QByteArray("4321\nvesk\ncounter-2\n") << TwoDays << false << Outcome::HeldElsewhere
            << "already running on this station (process 4321 on counter-2).  Only one copy may run on a "
               "station at a time: use the window that is open there";
    }
    void aLockFileFoundAtTheStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, lockedByALiveHolder);
        QFETCH(Outcome, outcome);
        QFETCH(QString, told);
        told.replace(QLatin1String("{running}"), QString::number(QCoreApplication::applicationPid()));
        std::optional<Zombie> zombie;
        if (content.contains("{zombie}")) {
            zombie.emplace();
            VESK_AWAIT(zombie->ended(), "the child's end");
            content.replace("{zombie}", QByteArray::number(zombie->pid()));
        }
        content = lockContent(content);
        const LockFixture station;
        QVERIFY(test::writeFile(station.lockFile, content));
        QVERIFY(age(station.lockFile, ageSeconds));
        // A holder locks its file before it writes its name (as QLockFile does).
        Descriptor held(lockedByALiveHolder ? ::open(QFile::encodeName(station.lockFile).constData(), O_RDWR)
                                            : -1);
        if (lockedByALiveHolder)
            QVERIFY(lockAsAHolder(held.fd));
        const bool taken = outcome == Outcome::Held;
        if (taken)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^VeSK took over the lock file .*") +
                                                    QRegularExpression::escape(told)));

        {
            StationLock lock(station.settings);
            const Outcome found = lock.acquire();
            held.close();
            QCOMPARE(found, outcome);
            const QString message = lock.message();
            if (taken) {
                QVERIFY(message.isEmpty());
                QVERIFY(test::readFile(station.lockFile)
                            .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            } else {
                QVERIFY2(message.contains(told), qPrintable(message));
                // Nothing runs that it could be told to use.
                if (outcome == Outcome::NotYet)
                    QVERIFY2(!message.contains(QLatin1String("already running")), qPrintable(message));
                // Where the file is, for whoever must remove one left by another host.
                QVERIFY2(message.contains(QStringLiteral("Lock file: ") + station.lockFile),
                         qPrintable(message));
                QCOMPARE(test::readFile(station.lockFile), content);
            }
            // The start's turn is over: Qt's helper file is gone.
            QVERIFY(!QFileInfo::exists(station.helperFile));
        }
        // A lock taken over is let go like any other.
        QCOMPARE(QFile::exists(station.lockFile), !taken);
    }

    // A lock that names no program yet tells when it will be taken over.
    void aLockThatNamesNoProgramYetTellsWhen()
    {
        const LockFixture station;
        QVERIFY(test::writeFile(station.lockFile, QByteArray()));
        QVERIFY(age(station.lockFile, 4));
        StationLock lock(station.settings);
        QCOMPARE(lock.acquire(), Outcome::NotYet);
        // Ten seconds from its making, four of them gone (or five, on a slow machine).
        const QString message = lock.message();
        QVERIFY2(message.contains(QLatin1String("start again in 7 seconds")) ||
                     message.contains(QLatin1String("start again in 6 seconds")),
                 qPrintable(message));
    }

    // A start killed while it took a lock over leaves Qt's helper file beside
    // the lock; one whose start has ended, or which names none and is older
    // than a moment, does not keep the next start from a lock that names a
    // process that has ended: the start takes both over at once (Qt's own
    // lock would wait half a minute for an empty one). One that a live start
    // keeps is waited for, and after a few seconds the start is refused as
    // not yet possible, with nothing removed.
    void qtsHelperFileBesideTheLock_data()
    {
        QTest::addColumn<QByteArray>("helper"); // a pattern for lockContent()
        QTest::addColumn<int>("helperAgeSeconds");
        QTest::addColumn<bool>("helperLockedByALiveStart");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("empty, fifteen seconds old") << QByteArray() << 15 << false << Outcome::Held;
        QTest::newRow("naming a start that has ended")
            << QByteArray("{ended}\nvesk\n{host}\n{machine}\n{boot}\n") << 0 << false << Outcome::Held;
        QTest::newRow("kept by a live start")
            << QByteArray("{running}\ntst_StationLock\n{host}\n") << 0 << true << Outcome::NotYet;
    }
    void qtsHelperFileBesideTheLock()
    {
        QFETCH(QByteArray, helper);
        QFETCH(int, helperAgeSeconds);
        QFETCH(bool, helperLockedByALiveStart);
        QFETCH(Outcome, outcome);
        const LockFixture station;
        const QByteArray lockContentBefore = lockContent("{ended}\nvesk\n{host}\n{machine}\n{boot}\n");
        QVERIFY(test::writeFile(station.lockFile, lockContentBefore));
        QVERIFY(test::writeFile(station.helperFile, lockContent(helper)));
        QVERIFY(age(station.helperFile, helperAgeSeconds));
        Descriptor start(helperLockedByALiveStart
                             ? ::open(QFile::encodeName(station.helperFile).constData(), O_RDWR)
                             : -1);
        if (helperLockedByALiveStart)
            QVERIFY(lockAsAHolder(start.fd));
        if (outcome == Outcome::Held)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^VeSK took over the lock file")));

        StationLock lock(station.settings);
        QCOMPARE(lock.acquire(), outcome);
        if (outcome == Outcome::Held) {
            QVERIFY(!QFileInfo::exists(station.helperFile));
        } else {
            const QString message = lock.message();
            QVERIFY2(
                message.contains(QStringLiteral("another start of VeSK (process %1) is taking the station")
                                     .arg(QCoreApplication::applicationPid())),
                qPrintable(message));
            QVERIFY2(message.contains(station.helperFile), qPrintable(message));
            QVERIFY2(!message.contains(QLatin1String("already running")), qPrintable(message));
            QCOMPARE(test::readFile(station.lockFile), lockContentBefore);
            QVERIFY(QFileInfo::exists(station.helperFile));
        }
    }

    // Another start may remove the stale lock and make its own between this
    // start's judgement and its removal. The file judged is the file that
    // would be removed: one put in its place is kept, whether its start has
    // locked it yet or not, and the station has one holder, that start.
    void aLockReplacedWhileItIsJudgedIsKept_data()
    {
        QTest::addColumn<bool>("lockedByTheOtherStart");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("the other start has made its file, not yet locked it") << false << Outcome::NotYet;
        QTest::newRow("the other start holds its file") << true << Outcome::HeldElsewhere;
    }
    void aLockReplacedWhileItIsJudgedIsKept()
    {
        QFETCH(bool, lockedByTheOtherStart);
        QFETCH(Outcome, outcome);
        const LockFixture station;
        // Left by a program that ended before it wrote its name.
        QVERIFY(test::writeFile(station.lockFile, QByteArray()));
        QVERIFY(age(station.lockFile, Minute));
        QLockFile otherStart(station.lockFile);
        Descriptor made(-1);
        std::optional<Identity> replacement;
        StationLock lock(station.settings);
        int calls = 0;
        lock.setBeforeRemovingStaleLock([&] {
            ++calls;
            // The other start removes the stale file and makes its own.
            QVERIFY(QFile::remove(station.lockFile));
            if (lockedByTheOtherStart)
                QVERIFY(otherStart.tryLock(0));
            else
                made.fd =
                    ::open(QFile::encodeName(station.lockFile).constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
            replacement = identityOf(station.lockFile);
        });

        QCOMPARE(lock.acquire(), outcome);
        QCOMPARE(calls, 1);
        QVERIFY(replacement);
        QCOMPARE(identityOf(station.lockFile), replacement);
        if (!lockedByTheOtherStart) {
            QVERIFY2(lock.message().contains(QLatin1String("names no program")), qPrintable(lock.message()));
            // The other start goes on: it locks its file and writes its name.
            QVERIFY(made.fd >= 0 && lockAsAHolder(made.fd));
            const QByteArray name = QByteArray::number(QCoreApplication::applicationPid()) + "\nvesk\n" +
                                    QSysInfo::machineHostName().toUtf8() + '\n';
            QCOMPARE(::write(made.fd, name.constData(), size_t(name.size())), ssize_t(name.size()));
        }
        // One holder: whoever starts next is refused by it.
        StationLock next(station.settings);
        QCOMPARE(next.acquire(), Outcome::HeldElsewhere);
        QCOMPARE(lock.acquire(), Outcome::HeldElsewhere);
        QCOMPARE(identityOf(station.lockFile), replacement);
    }

    // Something other than a lock file at the lock's path (a folder, a link,
    // one that leads nowhere, a pipe) cannot be held by any program: the start is told what stands there, and
    // the station starts unguarded rather than never; nothing there is removed, nor what a link leads to.
    void aLockPathThatHoldsNoLockFile_data()
    {
        QTest::addColumn<QString>("standing"); // what stands at the lock's path
        QTest::addColumn<QString>("told");
        QTest::newRow("a folder") << "folder"
                                  << "is a folder";
        QTest::newRow("a link that leads nowhere") << "dangling link"
                                                   << "is a symbolic link";
        QTest::newRow("a link to an empty file two days old") << "link"
                                                              << "is a symbolic link";
        QTest::newRow("a pipe") << "pipe"
                                << "is not a plain file";
    }
    void aLockPathThatHoldsNoLockFile()
    {
        QFETCH(QString, standing);
        QFETCH(QString, told);
        const LockFixture station;
        const QByteArray path = QFile::encodeName(station.lockFile);
        const QString target = station.station.filePath(QStringLiteral("target"));
        if (standing == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(station.lockFile));
        } else if (standing == QLatin1String("dangling link")) {
            QCOMPARE(::symlink("nowhere", path.constData()), 0);
            QVERIFY(age(station.lockFile, TwoDays));
        } else if (standing == QLatin1String("link")) {
            QVERIFY(test::writeFile(target, QByteArray()));
            QVERIFY(age(target, TwoDays));
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
            QVERIFY(age(station.lockFile, TwoDays));
        } else {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        }
        const std::optional<Identity> before = identityOf(station.lockFile);

        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^VeSK cannot keep this station to one program: "
                                                            "the lock file .*OrvelVesk.station.lock ") +
                                             QRegularExpression::escape(told)));
        StationLock lock(station.settings);
        QVERIFY(lock.admit(nullptr));
        QCOMPARE(lock.acquire(), Outcome::Unusable);
        const QString message = lock.message();
        QVERIFY2(message.contains(station.lockFile + QLatin1Char(' ') + told), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("already running")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("would not be stopped")), qPrintable(message));
        QCOMPARE(identityOf(station.lockFile), before);
        if (standing == QLatin1String("link"))
            QVERIFY(QFileInfo::exists(target));
    }

    // A lock file this user cannot read (another account's, made under a
    // umask that lets no one else read it) may be held by a program of that
    // account: it is never taken for free, whatever it holds and however
    // old. The start is refused, told the account that owns the file and
    // that the file may be removed if no VeSK runs under it; the file stays.
    void aLockThisUserCannotReadIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content"); // a pattern for lockContent()
        QTest::addColumn<bool>("lockedByALiveHolder");
        QTest::addColumn<bool>("closedFolder"); // the folder is closed to others, not the file
        QTest::newRow("empty, two days old") << QByteArray() << false << false;
        QTest::newRow("naming a process that has ended")
            << QByteArray("{ended}\nvesk\n{host}\n{machine}\n{boot}\n") << false << false;
        QTest::newRow("locked by a live holder") << QByteArray("{running}\nvesk\n{host}\n") << true << false;
        QTest::newRow("in a folder closed to others, naming a process that has ended")
            << QByteArray("{ended}\nvesk\n{host}\n{machine}\n{boot}\n") << false << true;
    }
    void aLockThisUserCannotReadIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, lockedByALiveHolder);
        QFETCH(bool, closedFolder);
        const LockFixture station;
        QVERIFY(station.openToAll());
        QVERIFY(test::writeFile(station.lockFile, lockContent(content)));
        QVERIFY(age(station.lockFile, TwoDays));
        Descriptor held(lockedByALiveHolder ? ::open(QFile::encodeName(station.lockFile).constData(), O_RDWR)
                                            : -1);
        if (lockedByALiveHolder)
            QVERIFY(lockAsAHolder(held.fd));
        const std::optional<Identity> before = identityOf(station.lockFile);
        const QString folder = QFileInfo(station.lockFile).absolutePath();
        // Opened again however the test ends, so the folder can be removed.
        const auto reopen = qScopeGuard([&] { test::openFolderToAll(folder); });
        QVERIFY(closedFolder ? makeUnreadable(folder) : makeUnreadable(station.lockFile));
        const QString owner = thisAccount();

        QString message;
        {
            const test::PermissionsBind anotherUser;
            if (!anotherUser.bound())
                QSKIP(test::PermissionsBind::skipReason());
            QVERIFY(!QFile(station.lockFile).open(QIODevice::ReadOnly));
            StationLock lock(station.settings);
            QCOMPARE(lock.acquire(), Outcome::HeldElsewhere);
            message = lock.message();
        }
        QVERIFY2(message.startsWith(
                     QStringLiteral("VeSK may already be running on this station under the account %1:")
                         .arg(owner)),
                 qPrintable(message));
        const QString remedy =
            closedFolder
                ? QStringLiteral(
                      "If every account that runs the station may use it, open the folder %1 to them.")
                      .arg(folder)
                : QStringLiteral("If no VeSK runs under the account %1, the lock file may be removed.")
                      .arg(owner);
        QVERIFY2(message.contains(remedy), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Lock file: ") + station.lockFile), qPrintable(message));
        QVERIFY(test::openFolderToAll(folder));
        QCOMPARE(identityOf(station.lockFile), before);
        QVERIFY(!QFileInfo::exists(station.helperFile));
    }

    // The lock file, and the helper file of a start's turn, are readable by
    // every account whatever the umask of the program that made them, so a
    // start of another account learns who holds the station and is refused.
    void theLockFilesAreReadByEveryAccount()
    {
        const LockFixture station;
        QVERIFY(station.openToAll());
        QVERIFY(leaveALockOfAnEndedProgram(station.lockFile));
        StationLock holder(station.settings);
        mode_t helperMode = 0;
        holder.setBeforeRemovingStaleLock([&] { helperMode = test::statOf(station.helperFile).st_mode; });
        expectATakeOver();
        {
            const test::FileMask noOneElse(077);
            QCOMPARE(holder.acquire(), Outcome::Held);
        }
        QCOMPARE(helperMode & 0444, mode_t(0444));
        QCOMPARE(test::statOf(station.lockFile).st_mode & 0444, mode_t(0444));

        // A new station's settings folder, made by the start, lets every
        // account look into it.
        const QString newStation = station.station.filePath(QStringLiteral("New/Settings/OrvelVesk.ini"));
        StationLock first(newStation);
        {
            const test::FileMask noOneElse(077);
            QCOMPARE(first.acquire(), Outcome::Held);
        }
        QCOMPARE(test::statOf(QFileInfo(newStation).absolutePath()).st_mode & 0555, mode_t(0555));

        const test::PermissionsBind anotherUser;
        if (!anotherUser.bound())
            QSKIP(test::PermissionsBind::skipReason());
        StationLock next(station.settings);
        QCOMPARE(next.acquire(), Outcome::HeldElsewhere);
        QVERIFY2(next.message().contains(heldByThisProcess()), qPrintable(next.message()));
        StationLock second(newStation);
        QCOMPARE(second.acquire(), Outcome::HeldElsewhere);
        QVERIFY2(second.message().contains(heldByThisProcess()), qPrintable(second.message()));
    }

    // Starts take turns at judging and taking over a lock: while one judges
    // a lock left by a program that ended, another waits for its turn, and
    // then finds the station held by the first.
    void aStartWaitsForAnotherStartsTurn()
    {
        const LockFixture station;
        QVERIFY(leaveALockOfAnEndedProgram(station.lockFile));
        StationLock first(station.settings);
        StationLock second(station.settings);
        std::atomic<bool> secondWaits = false;
        std::atomic<bool> secondEnded = false;
        second.setWhileWaitingForTurn([&] { secondWaits = true; });
        Outcome secondOutcome = Outcome::Held;
        bool secondEndedInFirstsTurn = true;
        std::jthread secondStart;
        first.setBeforeRemovingStaleLock([&] {
            secondStart = std::jthread([&] {
                secondOutcome = second.acquire();
                secondEnded = true;
            });
            test::waitReal([&] { return secondWaits || secondEnded; });
            secondEndedInFirstsTurn = secondEnded;
        });
        expectATakeOver();

        QCOMPARE(first.acquire(), Outcome::Held);
        QVERIFY(secondStart.joinable());
        secondStart.join();
        QVERIFY2(secondWaits, "the second start did not wait for its turn");
        QVERIFY2(!secondEndedInFirstsTurn, "the second start ended during the first's turn");
        QCOMPARE(secondOutcome, Outcome::HeldElsewhere);
        QVERIFY2(second.message().contains(heldByThisProcess()), qPrintable(second.message()));
    }

    // Two starts, each stopped for longer than the moment a start takes to
    // lock and name a file it made: the first after making the helper file
    // of its turn, which the second takes over meanwhile; the second after
    // making its lock file, which the first, going on, takes over. Each goes
    // on in turn. The station ends with one holder, whose lock stands at its
    // path, and neither start removes a file the other holds.
    void twoStartsStoppedLongWhileTakingTheStationLeaveOneHolder()
    {
        const LockFixture station;
        StationLock first(station.settings);
        StationLock second(station.settings);
        std::binary_semaphore firstStopped(0), firstGoesOn(0), secondStopped(0), secondGoesOn(0);
        const auto stopOnce = [](const QString &at, std::binary_semaphore &stopped,
                                 std::binary_semaphore &goesOn) {
            return [at, &stopped, &goesOn, once = true](const QString &made) mutable {
                if (made == at && std::exchange(once, false)) {
                    stopped.release();
                    goesOn.try_acquire_for(std::chrono::milliseconds(test::PeerWaitMs));
                }
            };
        };
        first.setAfterMakingAFile(stopOnce(station.helperFile, firstStopped, firstGoesOn));
        second.setAfterMakingAFile(stopOnce(station.lockFile, secondStopped, secondGoesOn));
        const auto stoppedWithin = [](std::binary_semaphore &stopped) {
            return stopped.try_acquire_for(std::chrono::milliseconds(test::PeerWaitMs));
        };
        std::optional<Outcome> firstOutcome, secondOutcome;

        std::jthread firstStart([&] { firstOutcome = first.acquire(); });
        QVERIFY(stoppedWithin(firstStopped));
        QVERIFY(age(station.helperFile, Minute));
        std::jthread secondStart([&] { secondOutcome = second.acquire(); });
        QVERIFY(stoppedWithin(secondStopped));
        QVERIFY(age(station.lockFile, Minute));
        const std::optional<Identity> secondsHelper = identityOf(station.helperFile);
        firstGoesOn.release();
        firstStart.join();
        // The second start's turn is still its own.
        QCOMPARE(identityOf(station.helperFile), secondsHelper);
        secondGoesOn.release();
        secondStart.join();

        QVERIFY(firstOutcome && secondOutcome);
        QCOMPARE(int(*firstOutcome == Outcome::Held) + int(*secondOutcome == Outcome::Held), 1);
        const Outcome refused = *firstOutcome == Outcome::Held ? *secondOutcome : *firstOutcome;
        QVERIFY(refused == Outcome::HeldElsewhere || refused == Outcome::NotYet);
        StationLock &holder = *firstOutcome == Outcome::Held ? first : second;
        QVERIFY(!QFileInfo::exists(station.helperFile));
        QVERIFY(test::readFile(station.lockFile)
                    .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        StationLock next(station.settings);
        QCOMPARE(next.acquire(), Outcome::HeldElsewhere);
        QCOMPARE(holder.acquire(), Outcome::Held);
    }

    // The program saves its settings while it holds its station: the lock
    // must not be one the settings writer waits for (it locks a file of its
    // own beside the settings while it writes them).
    void theSettingsAreSavedWhileTheStationIsHeld()
    {
        const QTemporaryDir station;
        const SettingsStore::Files files{station.filePath(QStringLiteral("Settings/OrvelVesk.ini")),
                                         station.filePath(QStringLiteral("user/OrvelVesk.ini"))};
        StationLock held(files.machine);
        QCOMPARE(held.acquire(), Outcome::Held);
        SettingsStore store(files);
        store.SaveAppSetting(QStringLiteral("Exec"), QStringLiteral("SingleStep"), QStringLiteral("1"));
        QVERIFY(store.Flush());
        QVERIFY(test::readFile(files.machine).contains("SingleStep=1"));
    }

    // What the operator is told, and whether the program goes on: a station
    // held by another program, or whose lock names no program yet, or whose
    // lock this user cannot read, refuses the start; one whose folder takes
    // no lock file, or whose lock's path holds no lock file, starts with a
    // warning rather than never. Each
    // message also goes to the warnings, for a program started without a
    // screen.
    void admitTellsTheOperator_data()
    {
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<bool>("withBox");
        QTest::addColumn<bool>("goesOn");
        for (const bool box : {true, false}) {
            const char *shown = box ? "in a box" : "without a screen";
            QTest::addRow("held by another program, %s", shown) << Folder::HeldByAnother << box << false;
            QTest::addRow("a lock that names no program yet, %s", shown)
                << Folder::LockNamingNoProgramYet << box << false;
            QTest::addRow("a lock this user cannot read, %s", shown)
                << Folder::UnreadableLock << box << false;
            QTest::addRow("a folder at the lock's path, %s", shown)
                << Folder::FolderAtTheLockPath << box << true;
            QTest::addRow("a plain file in the folder's place, %s", shown)
                << Folder::PlainFileInItsPlace << box << true;
            QTest::addRow("folder cannot be written, %s", shown) << Folder::ReadOnly << box << true;
            QTest::addRow("folder cannot be written, a lock left in it, %s", shown)
                << Folder::ReadOnlyWithALockLeft << box << true;
        }
    }
    void admitTellsTheOperator()
    {
        QFETCH(Folder, folder);
        QFETCH(bool, withBox);
        QFETCH(bool, goesOn);
        const QTemporaryDir station;
        const QString settingsFolder = station.filePath(QStringLiteral("Settings"));
        const QString settings = settingsFolder + QStringLiteral("/OrvelVesk.ini");
        const QString lockFile = settingsFolder + QStringLiteral("/OrvelVesk.station.lock");
        std::optional<StationLock> holder;
        // Where root runs the tests, it acts as another user for the folders
        // and files that another user must find so.
        std::optional<test::PermissionsBind> anotherUser;
        switch (folder) {
        case Folder::HeldByAnother:
            holder.emplace(settings);
            QCOMPARE(holder->acquire(), Outcome::Held);
            break;
        case Folder::LockNamingNoProgramYet:
            QVERIFY(
                test::writeFile(settingsFolder + QStringLiteral("/OrvelVesk.station.lock"), QByteArray()));
            break;
        case Folder::FolderAtTheLockPath:
            QVERIFY(QDir().mkpath(settingsFolder + QStringLiteral("/OrvelVesk.station.lock")));
            break;
        case Folder::PlainFileInItsPlace: QVERIFY(test::writeFile(settingsFolder, "not a folder")); break;
        case Folder::ReadOnly:
        case Folder::ReadOnlyWithALockLeft: {
            const test::UsualFileMask readableToAll;
            QVERIFY(QDir().mkpath(settingsFolder));
            if (folder == Folder::ReadOnlyWithALockLeft) {
                QVERIFY(test::writeFile(lockFile, QByteArray()));
                QVERIFY(age(lockFile, Minute));
            }
            QVERIFY(test::openFolderToAll(station.path()));
            QVERIFY(test::setMode(settingsFolder, 0555));
            anotherUser.emplace();
            break;
        }
        case Folder::UnreadableLock:
            QVERIFY(test::writeFile(lockFile, QByteArray()));
            QVERIFY(makeUnreadable(lockFile));
            QVERIFY(test::openFolderToAll(station.path()) && test::openFolderToAll(settingsFolder));
            anotherUser.emplace();
            break;
        }
        if (anotherUser && !anotherUser->bound())
            QSKIP(test::PermissionsBind::skipReason());

        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(goesOn ? QStringLiteral("^VeSK cannot keep this station to one "
                                                       "program: the lock file .*OrvelVesk.station.lock")
                               : folder == Folder::HeldByAnother
                                   ? QStringLiteral("^VeSK is already running on this station")
                               : folder == Folder::UnreadableLock
                                   ? QStringLiteral("^VeSK may already be running on this station under "
                                                    "the account ")
                                   : QStringLiteral("^VeSK cannot start on this station yet")));
        ScriptedDialogs dialogs;
        StationLock lock(settings);
        QCOMPARE(lock.admit(withBox ? &dialogs : nullptr), goesOn);
        if (withBox) {
            QCOMPARE(dialogs.asked().size(), 1);
            const ScriptedDialogs::Asked &box = dialogs.asked().constFirst();
            QCOMPARE(box.text, lock.message());
            QCOMPARE(box.title, QStringLiteral("VeSK"));
            QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
            QCOMPARE(box.icon, goesOn ? Dialogs::Icon::Exclamation : Dialogs::Icon::Critical);
        } else {
            QVERIFY(dialogs.asked().isEmpty());
        }
        if (goesOn)
            QVERIFY2(lock.message().contains(QLatin1String("would not be stopped")),
                     qPrintable(lock.message()));
        if (folder == Folder::ReadOnlyWithALockLeft)
            QVERIFY2(lock.message().contains(QLatin1String("cannot be taken over: it named no program")),
                     qPrintable(lock.message()));
    }
};

QTEST_GUILESS_MAIN(tst_StationLock)
#include "tst_StationLock.moc"
