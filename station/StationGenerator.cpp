#include "StationGenerator.h"

#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/DatabaseFiles.h"

#include "common/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

namespace vesk {

StationGenerator::StationGenerator(QString sourceDir, QString root, QString appName)
    : m_sourceDir(std::move(sourceDir)), m_root(std::move(root)), m_appName(std::move(appName))
{
}

QString StationGenerator::readSource(const QString &relativePath) const
{
    QFile file(m_sourceDir + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(DatabaseError::FileNotFound, QStringLiteral("Cannot read %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

void StationGenerator::generate()
{
    for (const char *folder : {"TestData", "Results"}) {
        if (!QDir(m_root).mkpath(QLatin1String(folder)))
            throw AppError(DatabaseError::Engine,
                           QStringLiteral("Cannot make %1/%2").arg(m_root, QLatin1String(folder)));
    }
    makeFile(QStringLiteral("TestData/") + m_appName + QStringLiteral(".mdb"), QStringLiteral("app"),
             m_appName + QStringLiteral(" APP"));
    makeFile(QStringLiteral("Results/results.mdb"), QStringLiteral("results"),
             QStringLiteral("TEST RESULTS"));
    makeFile(QStringLiteral("TestData/pathloss.mdb"), QStringLiteral("pathloss"),
             QStringLiteral("PATH LOSS"));
    makeFile(QStringLiteral("Results/ResultsInfo.mdb"), QStringLiteral("resultsinfo"),
             QStringLiteral("RESULTS INFORMATION"));
    makeFile(QStringLiteral("TestData/FailureCodes.mdb"), QStringLiteral("failurecodes"),
             QStringLiteral("ERROR CODES"));
}

QString StationGenerator::checkExisting(const QString &path, const QString &identity)
{
    try {
        Database existing;
        existing.open(path, Database::Mode::ReadOnly);
        const Database::Rows rows =
            existing.query(QStringLiteral("SELECT DBName FROM DatabaseID ORDER BY rowid LIMIT 1"));
        const QString found = rows.isEmpty() ? QString() : rows.rows.first().first().toString();
        if (found != identity)
            return QStringLiteral("it is not the %1 database (its identity is '%2')").arg(identity, found);
        const QString verdict = existing.integrityCheck();
        if (verdict != QLatin1String("ok"))
            return QStringLiteral("the engine finds it damaged: %1").arg(verdict);
        return {};
    } catch (const AppError &error) {
        return QStringLiteral("it cannot be read: %1").arg(error.description());
    }
}

void StationGenerator::makeFile(const QString &relativePath, const QString &script, const QString &identity)
{
    const QString target = m_root + u'/' + relativePath;
    const QFileInfo targetInfo(target);
    // A dangling link counts as a file too: making one would write through it.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        const QString problem = checkExisting(target, identity);
        if (problem.isEmpty()) {
            m_report << QStringLiteral("kept %1").arg(target);
        } else {
            QString reason = problem;
            while (reason.endsWith(u'.'))
                reason.chop(1);
            m_report << QStringLiteral("left %1").arg(target);
            m_warnings << QStringLiteral(
                              "%1 was left as it is because %2. Nothing in it was changed; move it "
                              "away to have a new one made.")
                              .arg(target, reason);
        }
        return;
    }
    const QString work = target + QStringLiteral(".gen");
    QFile::remove(work);
    try {
        Database::createFile(work);
        {
            Database db;
            db.open(work);
            Database::Transaction transaction(db);
            db.executeScript(readSource(QStringLiteral("schema/") + script + QStringLiteral(".sql")));
            ColumnLimits::enforceOnEveryTable(db);
            db.executeScript(readSource(QStringLiteral("data/") + script + QStringLiteral(".sql")));
            transaction.commit();
        }
        if (script == QLatin1String("app"))
            buildPlans(work);
        Database check;
        check.open(work, Database::Mode::ReadOnly);
        const QString verdict = check.integrityCheck();
        check.close();
        if (verdict != QLatin1String("ok"))
            throw AppError(DatabaseError::Engine, QStringLiteral("%1 is damaged: %2").arg(work, verdict));
        std::error_code error;
        std::filesystem::rename(DatabaseFiles::fsPath(work), DatabaseFiles::fsPath(target), error);
        if (error)
            throw AppError(DatabaseError::Engine, QStringLiteral("Cannot move %1 into place: %2")
                                                      .arg(work, QString::fromStdString(error.message())));
        m_report << QStringLiteral("made %1").arg(target);
    } catch (...) {
        QFile::remove(work);
        throw;
    }
}

void StationGenerator::buildPlans(const QString &appFile)
{
    ScriptedDialogs dialogs;
    BuildTestPlan store(dialogs, [](int id) { return QStringLiteral("<%1>").arg(id); });
    store.Initialize(appFile);
    auto check = [&](const QString &what) {
        if (store.DelAddFail() || store.Duplicate() || !dialogs.asked().isEmpty())
            throw AppError(
                DatabaseError::Engine,
                QStringLiteral("plans.txt: %1 failed: %2").arg(what, dialogs.messages().join(u' ')));
    };

    int step = 0;
    const QStringList lines = readSource(QStringLiteral("plans.txt")).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString where = QStringLiteral("line %1").arg(i + 1);
        const QString word = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1).trimmed();
        if (word == QLatin1String("plan")) {
            store.AddTestPlan(rest);
            check(where);
            store.setCurrentTestPlanName(rest);
            step = 0;
        } else if (word == QLatin1String("test")) {
            bool ok = false;
            const int test = rest.toInt(&ok);
            if (!ok || store.CurrentTestPlanName().isEmpty())
                throw AppError(DatabaseError::Engine,
                               QStringLiteral("plans.txt: %1 is not a test").arg(where));
            store.AddTest(qint16(test));
            ++step;
        } else if (word == QLatin1String("set")) {
            bool ok = false;
            const int parm = rest.section(u' ', 0, 0).toInt(&ok);
            const QString value = rest.section(u' ', 1).trimmed();
            const int changed =
                ok ? store.database().execute(
                         QStringLiteral("UPDATE %1 SET \"Parm Value\" = ? WHERE \"Test Step\" = ? "
                                        "AND \"Parm ID\" = ?")
                             .arg(Database::quoteIdentifier(store.CurrentTestPlanName())),
                         {value, step, parm})
                   : 0;
            if (changed != 1)
                throw AppError(
                    DatabaseError::Engine,
                    QStringLiteral("plans.txt: %1 sets no parameter of step %2").arg(where).arg(step));
        } else {
            throw AppError(DatabaseError::Engine,
                           QStringLiteral("plans.txt: %1 is not understood").arg(where));
        }
    }
    store.CloseDb();
}

} // namespace vesk
