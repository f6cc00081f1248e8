#pragma once

#include "StationCopy.h"
#include "tests/Orvel/testprogram/data/SettingsFixture.h"
#include "tests/common/PeerTiming.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

// The station program itself started on a copy of the sample station, for
// the tests that judge what a start does. Needs VESK_PROGRAM_PATH and
// VESK_BUILT_STATION.
namespace vesk::test {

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

    explicit Program(const QStringList &arguments = {})
    {
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(VESK_PROGRAM_PATH), arguments);
        if (!process.waitForStarted(PeerWaitMs))
            qFatal("the program did not start: %s", qPrintable(process.errorString()));
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(PeerWaitMs);
        }
    }
    bool ends() { return process.waitForFinished(PeerWaitMs); }
    QString errors() { return QString::fromLocal8Bit(process.readAllStandardError()); }
};

// Names the copy's five databases in the machine settings: the program,
// which lies elsewhere, then opens these files and no others.
inline void nameTheDatabasesOf(const StationCopy &files, const QString &machineSettings)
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

inline QStringList databaseFolders(const StationCopy &files)
{
    return {files.path(QStringLiteral("TestData")), files.path(QStringLiteral("Results"))};
}

// A copy of the sample station for the program, its database folders watched.
struct ProgramStation {
    SettingsFiles settings;
    StationCopy files;
    FolderWatch watch{databaseFolders(files)};

    ProgramStation() { nameTheDatabasesOf(files, settings.machinePath()); }
    // Whether a program has opened the first database it opens, and so has
    // gone past everything that comes before.
    bool startUpReachedTheDatabases()
    {
        return watch.take(FolderWatch::Opened).contains("TestData/Orvel.mdb");
    }
};

} // namespace vesk::test
