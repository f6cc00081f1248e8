#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/data/StationLock.h"

#include "common/ScriptedDialogs.h"
#include "tests/common/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

using namespace vesk;
using Outcome = StationLock::Outcome;

namespace {

// How a station's settings folder is when a program starts on it.
enum class Folder { HeldByAnother, PlainFileInItsPlace, ReadOnly };

// Sets a file's last change `seconds` before now.
bool age(const QString &path, int seconds)
{
    struct timeval now {};
    ::gettimeofday(&now, nullptr);
    now.tv_sec -= seconds;
    const struct timeval times[2] = {now, now};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

constexpr int Minute = 60;
constexpr int TwoDays = 2 * 24 * 60 * 60;

} // namespace

Q_DECLARE_METATYPE(Folder)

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

    // A lock file found at a start: one that names no program (empty or
    // garbled, as a power cut between its making and its content reaching
    // the disk leaves it) is taken over once it is older than the moment a
    // holder takes to write its name, unless a live holder keeps it locked;
    // one that names a running program is never given up, however old.
    void aLockFileFoundAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("lockedByALiveHolder");
        QTest::addColumn<bool>("taken");
        const QByteArray runningProgram = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                          QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n' +
                                          QSysInfo::machineHostName().toUtf8() + '\n';
        QTest::newRow("empty, a minute old") << QByteArray() << Minute << false << true;
        QTest::newRow("empty, two days old") << QByteArray() << TwoDays << false << true;
        QTest::newRow("a stray line, a minute old") << QByteArray("x!\n") << Minute << false << true;
        QTest::newRow("a binary line, two days old")
            << QByteArray("\0\x01\xff\n", 4) << TwoDays << false << true;
        QTest::newRow("empty, just made") << QByteArray() << 0 << false << false;
        QTest::newRow("a stray line, just made") << QByteArray("x!\n") << 0 << false << false;
        QTest::newRow("empty, a minute old, locked by a live holder")
            << QByteArray() << Minute << true << false;
        QTest::newRow("naming a running program, two days old")
            << runningProgram << TwoDays << false << false;
    }
    void aLockFileFoundAtTheStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, lockedByALiveHolder);
        QFETCH(bool, taken);
        const QTemporaryDir station;
        const QString settings = station.filePath(QStringLiteral("Settings/OrvelVesk.ini"));
        const QString lockFile = station.filePath(QStringLiteral("Settings/OrvelVesk.station.lock"));
        QVERIFY(QDir().mkpath(station.filePath(QStringLiteral("Settings"))));
        QVERIFY(test::writeFile(lockFile, content));
        QVERIFY(age(lockFile, ageSeconds));
        // A holder locks its file before it writes its name (as QLockFile does).
        int held = lockedByALiveHolder ? ::open(QFile::encodeName(lockFile).constData(), O_RDONLY) : -1;
        // Let go however the test ends.
        const auto letGo = qScopeGuard([&held] {
            if (held >= 0)
                ::close(std::exchange(held, -1));
        });
        if (lockedByALiveHolder)
            QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
        if (taken)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^VeSK took over the lock file")));

        {
            StationLock lock(settings);
            const Outcome outcome = lock.acquire();
            if (held >= 0)
                ::close(std::exchange(held, -1));
            QCOMPARE(outcome, taken ? Outcome::Held : Outcome::HeldElsewhere);
            const QString told = lock.message();
            if (taken) {
                QVERIFY(told.isEmpty());
                QVERIFY(test::readFile(lockFile).startsWith(
                    QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            } else {
                QVERIFY2(told.startsWith(QLatin1String("VeSK is already running on this station")),
                         qPrintable(told));
                // Where the file is, for whoever must remove one left by another host.
                QVERIFY2(told.contains(QStringLiteral("Lock file: ") + lockFile), qPrintable(told));
                QCOMPARE(test::readFile(lockFile), content);
            }
        }
        // A lock taken over is let go like any other.
        QCOMPARE(QFile::exists(lockFile), !taken);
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
    // held by another program refuses the start; one whose folder takes no
    // lock file starts with a warning rather than never. Each message also
    // goes to the warnings, for a program started without a screen.
    void admitTellsTheOperator_data()
    {
        QTest::addColumn<Folder>("folder");
        QTest::addColumn<bool>("withBox");
        QTest::addColumn<bool>("goesOn");
        for (const bool box : {true, false}) {
            const char *shown = box ? "in a box" : "without a screen";
            QTest::addRow("held by another program, %s", shown) << Folder::HeldByAnother << box << false;
            QTest::addRow("a plain file in the folder's place, %s", shown)
                << Folder::PlainFileInItsPlace << box << true;
            QTest::addRow("folder cannot be written, %s", shown) << Folder::ReadOnly << box << true;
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
        std::optional<StationLock> holder;
        switch (folder) {
        case Folder::HeldByAnother:
            holder.emplace(settings);
            QCOMPARE(holder->acquire(), Outcome::Held);
            break;
        case Folder::PlainFileInItsPlace: QVERIFY(test::writeFile(settingsFolder, "not a folder")); break;
        case Folder::ReadOnly:
            if (::geteuid() == 0)
                QSKIP("root writes in any folder");
            QVERIFY(QDir().mkpath(settingsFolder));
            QVERIFY(QFile::setPermissions(settingsFolder, QFile::ReadOwner | QFile::ExeOwner));
            break;
        }

        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(goesOn ? QStringLiteral("^VeSK cannot keep this station to one "
                                                       "program: the lock file .*OrvelVesk.station.lock")
                                      : QStringLiteral("^VeSK is already running on this station")));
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
    }
};

QTEST_GUILESS_MAIN(tst_StationLock)
#include "tst_StationLock.moc"
