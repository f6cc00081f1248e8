#include "StationWindow.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/StationLock.h"
#include "tests/common/PeerTiming.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace vesk;

namespace {

// What is done to the files of some folders, by any process, as the kernel
// tells it: a program that opens, reads or changes a database there (or only
// lists the folder) is seen.
class FolderWatch {
public:
    static constexpr uint32_t Opened = IN_OPEN;
    static constexpr uint32_t Anything = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                         IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE;

    // Each folder is named in what is seen by its last part ("Results/results.mdb").
    explicit FolderWatch(const QStringList &folders) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &folder : folders) {
            const int watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), Anything);
            if (watch < 0)
                qFatal("cannot watch %s", qPrintable(folder));
            m_names.insert(watch, QFileInfo(folder).fileName());
        }
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // The files to which something of `kinds` was done since the last call
    // (a folder itself as "Results/"), each once; what else was done is passed over.
    QStringList take(uint32_t kinds = Anything)
    {
        QStringList files;
        alignas(struct inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                const QString file = m_names.value(event->wd) + u'/' +
                                     (event->len ? QFile::decodeName(event->name) : QString());
                if ((event->mask & kinds) && !files.contains(file))
                    files << file;
                at += ssize_t(sizeof(struct inotify_event) + event->len);
            }
        }
        return files;
    }

private:
    int m_fd;
    QHash<int, QString> m_names;
};

// The station program as the operator starts it, on the station the
// environment names; ended (killed) when it goes, if it still runs.
struct Program {
    QProcess process;

    Program()
    {
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(VESK_PROGRAM_PATH), QStringList{});
        if (!process.waitForStarted(test::PeerWaitMs))
            qFatal("the program did not start: %s", qPrintable(process.errorString()));
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(test::PeerWaitMs);
        }
    }
    bool ends() { return process.waitForFinished(test::PeerWaitMs); }
    QString errors() { return QString::fromLocal8Bit(process.readAllStandardError()); }
};

// Names the copy's five databases in the machine settings: the program,
// which lies elsewhere, then opens these files and no others.
void nameTheDatabasesOf(const test::StationCopy &files, const QString &machineSettings)
{
    QSettings machine(machineSettings, QSettings::IniFormat);
    const std::pair<const char *, const char *> databases[] = {
        {"Exec/AppDataPath", "TestData/Orvel.mdb"},
        {"Exec/ResultPath", "Results/results.mdb"},
        {"Exec/PathDataPath", "TestData/pathloss.mdb"},
        {"Exec/ResultInfoDataPath", "Results/ResultsInfo.mdb"},
        {"Exec/FailureCodesDataPath", "TestData/FailureCodes.mdb"}};
    for (const auto &[key, file] : databases)
        machine.setValue(QLatin1String(key), files.path(QLatin1String(file)));
    machine.sync();
    QCOMPARE(machine.status(), QSettings::NoError);
}

QStringList databaseFolders(const test::StationCopy &files)
{
    return {files.path(QStringLiteral("TestData")), files.path(QStringLiteral("Results"))};
}

// A copy of the sample station for the program, its database folders watched.
struct ProgramStation {
    test::SettingsFiles settings;
    test::StationCopy files;
    FolderWatch watch{databaseFolders(files)};

    ProgramStation() { nameTheDatabasesOf(files, settings.machinePath()); }
    // Whether a program has opened the first database it opens, and so has
    // gone past everything that comes before.
    bool startUpReachedTheDatabases()
    {
        return watch.take(FolderWatch::Opened).contains("TestData/Orvel.mdb");
    }
};

// What a refused start tells: who holds the station, and which station it is.
void verifyRefusal(Program &second, qint64 holder, const QString &machineSettings)
{
    QVERIFY2(second.ends(), "the second start did not end");
    const QString told = second.errors();
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(second.process.exitCode() == 1, qPrintable(told));
    QVERIFY2(
        told.contains(QStringLiteral("VeSK is already running on this station (process %1)").arg(holder)),
        qPrintable(told));
    QVERIFY2(told.contains(machineSettings), qPrintable(told));
}

int storedRuns(const QString &resultsFile)
{
    Database results;
    results.open(resultsFile, Database::Mode::ReadOnly);
    return results.scalar(QStringLiteral("SELECT count(*) FROM Summary")).toInt();
}

} // namespace

class tst_OneProgramPerStation : public QObject {
    Q_OBJECT
private slots:
    // The program started twice on one station: the second start is refused
    // with the message, and the first goes on running.
    void aSecondStartIsRefused()
    {
        ProgramStation station;
        Program first;
        VESK_AWAIT(station.startUpReachedTheDatabases(), "the first program's databases");

        Program second;
        verifyRefusal(second, first.process.processId(), station.settings.machinePath());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    // A station whose window is open in this test (holding the station as the
    // program does): the program started on it opens nothing there, and the
    // window saves its next run into the file it opened.
    void aRefusedStartLeavesTheStationToTheFirst()
    {
        test::StationWindow first(
            {.prepare =
                 [](test::StationCopy &files, ScriptedDialogs &) {
                     nameTheDatabasesOf(files, qEnvironmentVariable(SettingsStore::MachineFileVariable));
                 },
             .load = true});
        first.startOperatorHand(2);
        StationLock held(first.settings.machinePath());
        QCOMPARE(held.acquire(), StationLock::Outcome::Held);
        const QString resultsFile = first.files.path(QStringLiteral("Results/results.mdb"));
        const int runsBefore = storedRuns(resultsFile);
        FolderWatch watch(databaseFolders(first.files));

        {
            Program second;
            verifyRefusal(second, QCoreApplication::applicationPid(), first.settings.machinePath());
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(watch.take(), QStringList());

        auto *plans = first.find<QComboBox>("cmbRunTestPlans");
        plans->setCurrentIndex(plans->findText(QStringLiteral("CDMA Quick Check"), Qt::MatchStartsWith));
        first.find<QPushButton>("cmdStartTest")->click();
        QVERIFY(!first.form.runActive());
        QVERIFY2(first.dialogs.messages().isEmpty(), qPrintable(first.dialogs.messages().join(u'\n')));
        QCOMPARE(storedRuns(resultsFile), runsBefore + 1);
        // The watch sees what a program does there: the save was seen.
        QVERIFY(watch.take().contains(QStringLiteral("Results/results.mdb")));
    }

    // A program killed on its station leaves its lock file behind; the next
    // start takes the station over and opens its databases.
    void aLockLeftByAKilledProgramLetsTheNextStartGoOn()
    {
        ProgramStation station;
        {
            Program killed;
            VESK_AWAIT(station.startUpReachedTheDatabases(), "the first program's databases");
            killed.process.kill(); // SIGKILL: no chance to release anything
            QVERIFY(killed.ends());
            QCOMPARE(killed.process.exitStatus(), QProcess::CrashExit);
        }
        // Beside the station's settings file, named after it.
        QVERIFY(QFile::exists(
            QFileInfo(station.settings.machinePath()).dir().filePath("OrvelVesk.station.lock")));

        Program next;
        VESK_AWAIT(station.startUpReachedTheDatabases() || next.process.state() == QProcess::NotRunning,
                   "the next program's databases, or its end");
        QVERIFY2(next.process.state() == QProcess::Running, qPrintable(next.errors()));
    }

    // A power cut between the lock file's making and its content reaching
    // the disk leaves a file that names no program: a minute later the
    // station opens, where it used to be refused at every start.
    void aLockThatNamesNoProgramDoesNotStrandTheStation_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbled") << QByteArray("\x93\x01garbage\n");
    }
    void aLockThatNamesNoProgramDoesNotStrandTheStation()
    {
        QFETCH(QByteArray, content);
        ProgramStation station;
        const QString lockFile =
            QFileInfo(station.settings.machinePath()).dir().filePath("OrvelVesk.station.lock");
        QVERIFY(QDir().mkpath(QFileInfo(lockFile).path()));
        {
            QFile file(lockFile);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush());
            const QDateTime aMinuteAgo = QDateTime::currentDateTime().addSecs(-60);
            QVERIFY(file.setFileTime(aMinuteAgo, QFileDevice::FileModificationTime));
        }

        Program next;
        VESK_AWAIT(station.startUpReachedTheDatabases() || next.process.state() == QProcess::NotRunning,
                   "the program's databases, or its end");
        QVERIFY2(next.process.state() == QProcess::Running, qPrintable(next.errors()));
        // The station is its now: the lock file names it.
        QVERIFY(test::readFile(lockFile).startsWith(QByteArray::number(next.process.processId()) + '\n'));
    }
};

QTEST_MAIN(tst_OneProgramPerStation)
#include "tst_OneProgramPerStation.moc"
