// Times the data layer's costly operations against a baseline on the same
// machine and prints each as a ratio:
//  - inserting a test at step 1 of a 500-step plan (every later step is
//    renumbered) against appending the same test at the end;
//  - compacting a large database (default 200 MB) against the work it cannot
//    do without: the engine's rebuild of the file into a new one (VACUUM
//    INTO), a quick check of the new file and its rename over the old one
//    (goal: at most 1.2); beside it the rebuild alone and a plain copy;
//  - the program's peak memory, which must not follow the file's size
//    (goal: below 64 MB for the 200 MB file).
//
// bench_data [--mb N] [--rounds N] [--work DIR]
#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/DatabaseCompactor.h"
#include "bench/BenchStats.h"

#include "common/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

using namespace vesk;
using vesk::bench::median;
using vesk::bench::threadCpuMs;

namespace {

QTextStream out(stdout);

QString catalogue(int id) { return QStringLiteral("<%1>").arg(id); }

void makeAppDatabase(const QString &path)
{
    Database::createFile(path);
    Database db;
    db.open(path);
    Database::Transaction t(db);
    db.executeScript(R"(
CREATE TABLE "Test Plan Names" ("Test Plan" TEXT (25));
CREATE TABLE "Parms Per Test" ("Test Id" LONG, "Parm ID" LONG, "Value" TEXT (50));
CREATE TABLE "Specs Per Test" ("Test Id" LONG, "Spec ID" LONG, "LL" DOUBLE, "UL" DOUBLE);
CREATE INDEX "TestId_Parms Per Test" ON "Parms Per Test" ("Test Id");
CREATE INDEX "TestId_Specs Per Test" ON "Specs Per Test" ("Test Id");
)");
    // A typical test: three parameters and two limits; the globals: ten parameters.
    for (int p = 0; p < 10; ++p)
        db.execute("INSERT INTO \"Parms Per Test\" VALUES (1, ?, 'g')", {10 + p});
    for (int p = 0; p < 3; ++p)
        db.execute("INSERT INTO \"Parms Per Test\" VALUES (2, ?, '5')", {30 + p});
    for (int s = 0; s < 2; ++s)
        db.execute("INSERT INTO \"Specs Per Test\" VALUES (2, ?, -1, 1)", {2 + s});
    t.commit();
}

void benchInsert(const QString &dir)
{
    const QString path = dir + "/plans.mdb";
    makeAppDatabase(path);
    ScriptedDialogs dialogs;
    BuildTestPlan store(dialogs, catalogue);
    store.Initialize(path);
    store.AddTestPlan("Bench");
    store.setCurrentTestPlanName("Bench");
    {
        Database::Transaction t(store.database());
        for (int i = 0; i < 500; ++i)
            store.AddTest(2);
        t.commit();
    }
    const int rounds = 21;
    std::vector<double> insert, append;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        store.InsertTest(1, 2);
        insert.push_back(timer.nsecsElapsed() / 1e6);
        store.DeleteTest(1);
        timer.start();
        store.AddTest(2);
        append.push_back(timer.nsecsElapsed() / 1e6);
        store.DeleteTest(501);
    }
    const double i = median(insert), a = median(append);
    out << QString("insert at step 1 of 500: %1 ms; append at step 501: %2 ms; ratio %3\n")
               .arg(i, 0, 'f', 2)
               .arg(a, 0, 'f', 2)
               .arg(i / a, 0, 'f', 1);
}

// A results file of about `megabytes` with its oldest tenth pruned, as the
// results store leaves it before it compacts.
QString makePrunedStore(const QString &dir, int megabytes)
{
    const QString path = dir + "/pristine.mdb";
    Database::createFile(path);
    Database db;
    db.open(path);
    db.execute(
        "CREATE TABLE TestResults (ID INTEGER PRIMARY KEY AUTOINCREMENT, RunID LONG, Title TEXT (40), "
        "Measured TEXT (15), LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), TitleType LONG)");
    db.execute("CREATE INDEX RunID_TestResults ON TestResults (RunID)");
    ColumnLimits::enforce(db, "TestResults");
    const QString title = QString(40, u'T');
    qint64 run = 0;
    while (QFileInfo(path).size() < qint64(megabytes) * 1024 * 1024) {
        Database::Transaction t(db);
        Database::Statement insert =
            db.prepare("INSERT INTO TestResults (RunID, Title, Measured, LowerLimit, UpperLimit, Pass, "
                       "TitleType) VALUES (?, ?, ' 12.34', '-10', ' 10', 'Pass', 1)");
        for (int i = 0; i < 20000; ++i, ++run)
            insert.execute({run / 40, title});
        t.commit();
    }
    db.execute("DELETE FROM TestResults WHERE RunID < ?", {run / 400});
    return path;
}

// The work a compaction cannot do without, as a plain program would do it:
// the engine's rebuild into a new file (synced by the engine), a quick check
// of the new file and its rename over the old one.
void compactionFloor(Database &db, const QString &path, const QString &target)
{
    db.compactInto(target);
    {
        Database check;
        check.open(target, Database::Mode::ReadOnly);
        if (check.quickCheck() != "ok")
            qFatal("the rebuilt file is damaged");
    }
    db.close();
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot rename");
}

// Compaction against its floor, the rebuild alone and a plain copy, on the
// same file. The sides take turns in every round, each on a fresh copy of
// the pruned file, so a slow spell of the machine falls on all of them alike.
void benchCompact(const QString &dir, int megabytes, int rounds)
{
    const QString pristine = makePrunedStore(dir, megabytes);
    const QString path = dir + "/results.mdb";
    const QString target = dir + "/target.mdb";
    auto fresh = [&] {
        QFile::remove(path);
        QFile::remove(target);
        if (!QFile::copy(pristine, path))
            qFatal("cannot copy");
    };
    constexpr int Sides = 4;
    std::vector<double> compact, floor, vacuumInto, copy, compactCpu, floorCpu;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < Sides; ++turn) {
            const int side = (round + turn) % Sides;
            fresh();
            Database db;
            db.open(path);
            if (side == 0) {
                ScriptedDialogs dialogs;
                DatabaseCompactor compactor(dialogs, catalogue);
                const double cpu = threadCpuMs();
                timer.start();
                if (!compactor.CompactDb(db, path))
                    qFatal("compaction failed: %s", qPrintable(dialogs.messages().join(' ')));
                compact.push_back(timer.nsecsElapsed() / 1e6);
                compactCpu.push_back(threadCpuMs() - cpu);
            } else if (side == 1) {
                const double cpu = threadCpuMs();
                timer.start();
                compactionFloor(db, path, target);
                floor.push_back(timer.nsecsElapsed() / 1e6);
                floorCpu.push_back(threadCpuMs() - cpu);
            } else if (side == 2) {
                timer.start();
                db.compactInto(target);
                vacuumInto.push_back(timer.nsecsElapsed() / 1e6);
            } else {
                db.close();
                timer.start();
                if (!QFile::copy(path, target))
                    qFatal("cannot copy");
                copy.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    const double c = median(compact), f = median(floor), v = median(vacuumInto), k = median(copy);
    const double cc = median(compactCpu), fc = median(floorCpu);
    out << QString(
               "compact %1 MB (median of %2 interleaved rounds): %3 ms\n"
               "  floor (VACUUM INTO, quick check, rename): %4 ms; VACUUM INTO alone: %5 ms; copy: %6 ms\n"
               "  compaction / floor: %7 (goal at most 1.2); compaction / VACUUM INTO: %8; "
               "compaction / copy: %9\n")
               .arg(QFileInfo(pristine).size() / 1048576.0, 0, 'f', 0)
               .arg(rounds)
               .arg(c, 0, 'f', 0)
               .arg(f, 0, 'f', 0)
               .arg(v, 0, 'f', 0)
               .arg(k, 0, 'f', 0)
               .arg(c / f, 0, 'f', 2)
               .arg(c / v, 0, 'f', 2)
               .arg(c / k, 0, 'f', 1)
        << QString("  by this thread's CPU: compaction %1 ms, floor %2 ms, ratio %3\n")
               .arg(cc, 0, 'f', 0)
               .arg(fc, 0, 'f', 0)
               .arg(cc / fc, 0, 'f', 2);
    QFile::remove(path);
    QFile::remove(target);
    QFile::remove(pristine);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int megabytes = 200;
    int rounds = 5;
    QString work;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "--mb")
            megabytes = args.at(i + 1).toInt();
        else if (args.at(i) == "--rounds")
            rounds = args.at(i + 1).toInt();
        else if (args.at(i) == "--work")
            work = args.at(i + 1);
    }
    QTemporaryDir dir(work.isEmpty() ? QDir::tempPath() + "/bench_data-XXXXXX" : work + "/bench_data-XXXXXX");
    if (!dir.isValid())
        qFatal("no work folder");
    benchInsert(dir.path());
    out.flush();
    benchCompact(dir.path(), std::max(1, megabytes), std::max(1, rounds));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << QString("peak memory of the whole program: %1 MB (goal: below 64 MB)\n")
               .arg(double(usage.ru_maxrss) / 1024, 0, 'f', 0);
    return 0;
}
