// Times a merge of test-plan databases against the work it has to do: an
// n-plan source (n/2 plans the target lacks, n/2 identical to the target's)
// merged into an n-plan target, against making the same n/2 new plans'
// schema objects (each table with its column limits and its three indexes)
// and copying their rows with INSERT ... SELECT, in this program through
// SQLite in one transaction (goal: at most 1.5 times). Beside it the sqlite3
// shell's plain copy of the same rows into bare tables. Each size is
// measured on its own, 200 and 1,600 plans unless --plans names others.
//
// bench_merge [--plans N[,N...]] [--rounds N] [--work DIR]
#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/MergeAppDB.h"
#include "bench/BenchStats.h"

#include "common/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace vesk;
using vesk::bench::childrenCpuMs;
using vesk::bench::median;
using vesk::bench::threadCpuMs;

namespace {

QTextStream out(stdout);

constexpr int Tests = 10;
const QString planColumns = "(\"Test Step\" INTEGER, \"Test ID\" LONG, \"Parm ID\" LONG, \"Spec ID\" LONG, "
                            "\"Parm Value\" TEXT (50), \"Spec LL\" DOUBLE, \"Spec UL\" DOUBLE)";

QString catalogue(int id) { return QStringLiteral("<%1>").arg(id); }

QString planName(int n) { return QStringLiteral("Plan %1").arg(n, 4, 10, QChar(u'0')); }

// Tests 2..11, each with three parameters and one limit; the globals (test 1) two parameters.
void makeAppDatabase(const QString &path, int firstPlan, int plans)
{
    Database::createFile(path);
    Database db;
    db.open(path);
    Database::Transaction t(db);
    db.executeScript(R"(
CREATE TABLE "DatabaseID" ("DBName" TEXT (50), "DBVersion" TEXT (50));
CREATE TABLE "Test Plan Names" ("Test Plan" TEXT (25));
CREATE TABLE "Test Names" ("Test ID" LONG, "Test Name" TEXT (50), "Sub Name" TEXT (50));
CREATE TABLE "Parm Names" ("Parm ID" LONG, "Parm Name" TEXT (50), "Code Name" TEXT (50), "Parm Type" TEXT (1),
                           "Parm Info" TEXT (255), "Code Parm Info" TEXT (255));
CREATE TABLE "Spec Names" ("Spec ID" LONG, "Spec Name" TEXT (50), "Code Name" TEXT (50));
CREATE TABLE "Parms Per Test" ("Test Id" LONG, "Parm ID" LONG, "Value" TEXT (50));
CREATE TABLE "Specs Per Test" ("Test Id" LONG, "Spec ID" LONG, "LL" DOUBLE, "UL" DOUBLE);
CREATE INDEX "TestId_Parms Per Test" ON "Parms Per Test" ("Test Id");
CREATE INDEX "TestId_Specs Per Test" ON "Specs Per Test" ("Test Id");
INSERT INTO "DatabaseID" VALUES ('Orvel APP', '1.00.0002');
INSERT INTO "Parms Per Test" VALUES (1, 2, '384');
INSERT INTO "Parms Per Test" VALUES (1, 3, '1');
)");
    for (int test = 2; test < 2 + Tests; ++test) {
        db.execute("INSERT INTO \"Test Names\" VALUES (?, ?, '')",
                   {test, QStringLiteral("Test %1").arg(test)});
        for (int p = 0; p < 3; ++p)
            db.execute("INSERT INTO \"Parms Per Test\" VALUES (?, ?, '5')", {test, 10 * test + p});
        db.execute("INSERT INTO \"Specs Per Test\" VALUES (?, ?, -1, 1)", {test, test});
    }
    Database::Statement listPlan = db.prepare("INSERT INTO \"Test Plan Names\" VALUES (?)");
    for (int n = firstPlan; n < firstPlan + plans; ++n) {
        const QString table = Database::quoteIdentifier(planName(n));
        db.execute(QStringLiteral("CREATE TABLE %1 %2").arg(table, planColumns));
        listPlan.execute({planName(n)});
        Database::Statement insert =
            db.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(table));
        insert.execute({0, 1, 2, 1, "384", 0, 0});
        insert.execute({0, 1, 3, 1, "1", 0, 0});
        for (int step = 1; step <= Tests; ++step) {
            const int test = 1 + step;
            insert.execute({step, test, 10 * test, test, "5", -1, 1});
            insert.execute({step, test, 10 * test + 1, 1, "5", 0, 0});
            insert.execute({step, test, 10 * test + 2, 1, "5", 0, 0});
        }
    }
    t.commit();
}

// The same new plans copied by the shell: the least any merge has to do.
QString shellCopyScript(const QString &source, int firstNew, int plans)
{
    QString script = QStringLiteral("ATTACH '%1' AS s;\nBEGIN;\n").arg(source);
    for (int n = firstNew; n < firstNew + plans; ++n) {
        const QString table = Database::quoteIdentifier(planName(n));
        script += QStringLiteral("CREATE TABLE %1 %2;\nINSERT INTO %1 SELECT * FROM s.%1;\n"
                                 "INSERT INTO \"Test Plan Names\" VALUES ('%3');\n")
                      .arg(table, planColumns, planName(n));
    }
    return script + "COMMIT;\n";
}

// The same new plans made and filled in this program: the schema objects the
// station's plans have, the rows, the name rows, one transaction.
void copyInProcess(const QString &target, const QString &source, int firstNew, int plans)
{
    Database db;
    db.open(target);
    db.attach(source, "s", Database::Mode::ReadOnly);
    {
        Database::Transaction t(db);
        for (int n = firstNew; n < firstNew + plans; ++n) {
            const QString name = planName(n);
            for (const ListedTable::Creation &statement : BuildTestPlan::createStatements(name))
                db.execute(statement.sql);
            db.execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM s.%1")
                           .arg(Database::quoteIdentifier(name)));
            db.execute("INSERT INTO main.\"Test Plan Names\" VALUES (?)", {name});
        }
        t.commit();
    }
    db.execute("DETACH DATABASE s");
}

// One size: an n-plan source (n/2 new, n/2 identical) into an n-plan target.
void measure(int plans, int rounds, const QString &shell, const QString &work)
{
    QTemporaryDir dir(work.isEmpty() ? QDir::tempPath() + "/bench_merge-XXXXXX"
                                     : work + "/bench_merge-XXXXXX");
    if (!dir.isValid())
        qFatal("no work folder");
    const int half = plans / 2;
    const QString pristine = dir.filePath("pristine.mdb");
    const QString source = dir.filePath("source.mdb");
    const QString target = dir.filePath("Orvel.mdb");
    makeAppDatabase(pristine, 0, plans);
    makeAppDatabase(source, half, plans);
    const QString script = shellCopyScript(source, plans, half);

    // The three take turns going first, so a slow spell falls on all alike.
    // Each is timed by the clock and by its own CPU time (this thread's, or
    // the shell's), which other programs on a shared machine do not add to.
    struct Side {
        std::vector<double> wall, cpu;
    };
    Side merge, floor, shellCopy;
    QElapsedTimer timer;
    // An untimed round goes first: whichever side went first would pay for
    // loading the database driver and reading the files into the cache.
    for (int round = -1; round < rounds; ++round) {
        if (round == 0) {
            merge = {};
            floor = {};
            shellCopy = {};
        }
        for (int turn = 0; turn < 3; ++turn) {
            QFile::remove(target);
            QFile::copy(pristine, target);
            const int side = (round + 1 + turn) % 3;
            if (side == 0) {
                ScriptedDialogs dialogs;
                MergeAppDB merger(dialogs, catalogue);
                const double cpu = threadCpuMs();
                timer.start();
                const MergeAppDB::Outcome outcome = merger.MergeTestPlans(source, target);
                merge.wall.push_back(timer.nsecsElapsed() / 1e6);
                merge.cpu.push_back(threadCpuMs() - cpu);
                if (outcome != MergeAppDB::Outcome::Merged || dialogs.messages() != QStringList{"<13474>"})
                    qFatal("the merge failed: %s", qPrintable(dialogs.messages().join(' ')));
            } else if (side == 1) {
                const double cpu = threadCpuMs();
                timer.start();
                copyInProcess(target, source, plans, half);
                floor.wall.push_back(timer.nsecsElapsed() / 1e6);
                floor.cpu.push_back(threadCpuMs() - cpu);
            } else {
                QProcess process;
                const double cpu = childrenCpuMs();
                timer.start();
                process.start(shell, {target});
                process.write(script.toUtf8());
                process.closeWriteChannel();
                process.waitForFinished(-1);
                shellCopy.wall.push_back(timer.nsecsElapsed() / 1e6);
                shellCopy.cpu.push_back(childrenCpuMs() - cpu);
                if (process.exitCode() != 0)
                    qFatal("the shell failed: %s", process.readAllStandardError().constData());
            }
        }
    }
    const double mw = median(merge.wall), mc = median(merge.cpu), fw = median(floor.wall),
                 fc = median(floor.cpu), sw = median(shellCopy.wall), sc = median(shellCopy.cpu);
    out << QString("merge of %12 plans into %12 (%13 new, %13 identical), medians of %1 rounds:\n"
                   "                                              wall clock      CPU\n"
                   "  the merge                                   %2 ms %3 ms\n"
                   "  the same schema objects and rows in-process %4 ms %5 ms\n"
                   "  the sqlite3 shell's copy into bare tables   %6 ms %7 ms\n"
                   "  merge / in-process floor: %8 by the clock, %9 by CPU (goal at most 1.5)\n"
                   "  merge / shell copy: %10 by the clock, %11 by CPU\n")
               .arg(rounds)
               .arg(mw, 7, 'f', 0)
               .arg(mc, 6, 'f', 0)
               .arg(fw, 7, 'f', 0)
               .arg(fc, 6, 'f', 0)
               .arg(sw, 7, 'f', 0)
               .arg(sc, 6, 'f', 0)
               .arg(mw / fw, 0, 'f', 2)
               .arg(mc / fc, 0, 'f', 2)
               .arg(mw / sw, 0, 'f', 1)
               .arg(mc / sc, 0, 'f', 1)
               .arg(plans)
               .arg(half);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    QString work;
    QList<int> sizes{200, 1600};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "--rounds") {
            rounds = std::max(1, args.at(i + 1).toInt());
        } else if (args.at(i) == "--work") {
            work = args.at(i + 1);
        } else if (args.at(i) == "--plans") {
            sizes.clear();
            for (const QString &size : args.at(i + 1).split(u','))
                sizes << size.toInt();
        }
    }
    // Plan names have four digits; the source's new half follows the target's plans.
    if (std::any_of(sizes.begin(), sizes.end(), [](int n) { return n < 2 || n % 2 || n > 6000; }))
        qFatal("--plans takes even counts from 2 to 6000");
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty())
        qFatal("the sqlite3 shell is needed (scripts/install-deps.sh installs it)");
    for (int plans : sizes)
        measure(plans, rounds, shell, work);
    return 0;
}
