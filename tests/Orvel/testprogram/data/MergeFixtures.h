#pragma once

#include "TestFixtures.h"

#include "Orvel/testprogram/data/DuplicatePlanChooser.h"
#include "Orvel/testprogram/data/MergeProgress.h"

#include <QDir>
#include <QProcess>
#include <QQueue>
#include <QStandardPaths>
#include <functional>

namespace vesk::test {

// Definitions both sides of a merge share. Test 5 has two parameters and one
// limit; test 7 three parameters and one limit; parameter 4 is coded
// ("Yes,No"); id 1 is the placeholder of each kind.
inline const char *mergeDefinitions = R"(
INSERT INTO "Test Names" VALUES (1, 'Global Parameters', 'Setup');
INSERT INTO "Test Names" VALUES (5, 'Max Power', 'Transmitter');
INSERT INTO "Test Names" VALUES (7, 'Receiver Test', 'Receiver');
INSERT INTO "Parm Names" VALUES (1, 'No Parameter', '', '1', '', NULL);
INSERT INTO "Parm Names" VALUES (2, 'Channel', '', '6', '1 to 799', NULL);
INSERT INTO "Parm Names" VALUES (3, 'Power Level', '', '1', '', NULL);
INSERT INTO "Parm Names" VALUES (4, 'Mode', '', '2', 'n$Yes,n$No', 'Yes,No');
INSERT INTO "Parm Names" VALUES (5, 'Gain', '', '7', '', NULL);
INSERT INTO "Parm Names" VALUES (6, 'Band''s Edge', '', '6', '', NULL);
INSERT INTO "Spec Names" VALUES (1, 'No Limit', '');
INSERT INTO "Spec Names" VALUES (2, 'Output Power', '');
INSERT INTO "Spec Names" VALUES (3, 'FER', '');
INSERT INTO "Parms Per Test" VALUES (1, 2, '384');
INSERT INTO "Parms Per Test" VALUES (5, 3, '10');
INSERT INTO "Parms Per Test" VALUES (5, 4, 'Yes');
INSERT INTO "Parms Per Test" VALUES (7, 3, '-104');
INSERT INTO "Parms Per Test" VALUES (7, 5, '2');
INSERT INTO "Parms Per Test" VALUES (7, 6, '1');
INSERT INTO "Specs Per Test" VALUES (5, 2, 20, 30);
INSERT INTO "Specs Per Test" VALUES (7, 3, 0, 0.5);
)";

// An application database with the shared definitions, as any program may
// have written it: nothing but the schema guards what it holds.
inline QString makeAppFile(const QString &path, const QString &dbName = QStringLiteral("Orvel APP"),
                           const QString &version = QStringLiteral("1.00.0002"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    makeDatabase(path, stationSchema(QStringLiteral("app")));
    Database db;
    db.open(path);
    db.execute(QStringLiteral("INSERT INTO DatabaseID (DBName, DBVersion) VALUES (?, ?)"), {dbName, version});
    db.executeScript(QString::fromUtf8(mergeDefinitions));
    return path;
}

// A plan row written "step,test,parm,spec,value,ll,ul"; "N" is Null.
inline QVariantList planRow(const QString &text)
{
    QVariantList row;
    for (const QString &field : text.split(u','))
        row << (field == QLatin1String("N") ? QVariant() : QVariant(field));
    return row;
}

// A plan table as the store lays it out (without its indexes, as an old
// file's copied plans are), with its name row.
inline void addPlan(const QString &path, const QString &name, const QStringList &rows)
{
    Database db;
    db.open(path);
    const QString table = Database::quoteIdentifier(name);
    db.execute(QStringLiteral("CREATE TABLE %1 (\"Test Step\" INTEGER, \"Test ID\" LONG, \"Parm ID\" LONG, "
                              "\"Spec ID\" LONG, \"Parm Value\" TEXT (50), \"Spec LL\" DOUBLE, "
                              "\"Spec UL\" DOUBLE)")
                   .arg(table));
    db.execute(QStringLiteral("INSERT INTO \"Test Plan Names\" (\"Test Plan\") VALUES (?)"), {name});
    for (const QString &row : rows)
        db.execute(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(table), planRow(row));
}

// A plan's rows in the merge's order, each "step,test,parm,spec,value,ll,ul".
inline QStringList planText(const QString &path, const QString &name)
{
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    return rowTexts(db,
                    QStringLiteral("SELECT * FROM %1 ORDER BY \"Test Step\", \"Parm ID\", \"Spec ID\", rowid")
                        .arg(Database::quoteIdentifier(name)),
                    QStringLiteral("N"), u',');
}

// The whole content of a database file as the sqlite3 shell dumps it.
inline QByteArray dump(const QString &path)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        qFatal("the sqlite3 shell is needed (scripts/install-deps.sh installs it)");
    QProcess process;
    process.start(shell, {QStringLiteral("-readonly"), path, QStringLiteral(".dump")});
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

// Answers the duplicate-plan question from a script and keeps the questions.
class ScriptedChooser : public DuplicatePlanChooser {
public:
    QString choose(const Question &question) override
    {
        asked.append(question);
        if (whileAsked)
            whileAsked();
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    QQueue<QString> answers;
    std::function<void()> whileAsked; // what the operator does while the question is shown
    QList<Question> asked;
};

// Records the information box's texts; open while shown is true.
class RecordingProgress : public MergeProgress {
public:
    void NewTextBox(const QString &text) override
    {
        texts << text;
        shown = true;
    }
    void CloseInfo() override { shown = false; }
    QStringList texts;
    bool shown = false;
};

} // namespace vesk::test
