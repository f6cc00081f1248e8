#include "ProgramOnStation.h"
#include "StationWindow.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/StationLock.h"
#include "tests/common/PeerTiming.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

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
    // start takes the station over and opens its databases. So it does when
    // a start killed while it took a lock over left Qt's helper file beside
    // the lock, empty (such a file used to keep every start out for half a
    // minute, each told that the ended program was running).
    void aLockLeftByAKilledProgramLetsTheNextStartGoOn_data()
    {
        QTest::addColumn<bool>("helperFileLeft");
        QTest::newRow("the lock alone") << false;
        QTest::newRow("beside an empty helper file just left") << true;
    }
    void aLockLeftByAKilledProgramLetsTheNextStartGoOn()
    {
        QFETCH(bool, helperFileLeft);
        ProgramStation station;
        qint64 killedProcess = 0;
        {
            Program killed;
            killedProcess = killed.process.processId();
            VESK_AWAIT(station.startUpReachedTheDatabases(), "the first program's databases");
            killed.process.kill(); // SIGKILL: no chance to release anything
            QVERIFY(killed.ends());
            QCOMPARE(killed.process.exitStatus(), QProcess::CrashExit);
        }
        // Beside the station's settings file, named after it.
        const QString lockFile =
            QFileInfo(station.settings.machinePath()).dir().filePath("OrvelVesk.station.lock");
        QVERIFY(QFile::exists(lockFile));
        if (helperFileLeft) {
            QFile helper(lockFile + QStringLiteral(".rmlock"));
            QVERIFY(helper.open(QIODevice::WriteOnly));
        }

        Program next;
        VESK_AWAIT(station.startUpReachedTheDatabases() || next.process.state() == QProcess::NotRunning,
                   "the next program's databases, or its end");
        // The program says so before it opens its databases, but its words
        // may reach this side of the pipe after the databases are seen open.
        const QString tookOver = QStringLiteral("it named process %1, which has ended").arg(killedProcess);
        QString told;
        test::waitReal([&] {
            told += next.errors();
            return told.contains(tookOver) || next.process.state() == QProcess::NotRunning;
        });
        QVERIFY2(next.process.state() == QProcess::Running, qPrintable(told));
        QVERIFY2(told.contains(tookOver), qPrintable(told));
        QVERIFY(!QFile::exists(lockFile + QStringLiteral(".rmlock")));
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
