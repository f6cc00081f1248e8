#pragma once

#include "CatalogueText.h"
#include "Database.h"

#include <QFile>
#include <QString>

namespace vesk {

// The text log of a merge of test-plan databases, "MergeLogFile.txt" beside
// the target: one entry per change made to the target or per reason the
// merge stopped. An entry is the sentence in double quotes on one line, then
// an empty line (CR LF endings); a name that would break the line or turn
// the text around shows such characters by their code points instead. Names of tests, parameters and limits
// come from the target's name tables; an id the target does not know is written by its number, so a newer
// source cannot stop the merge through its log.
class MergeLog {
public:
    static constexpr const char *FileName = "MergeLogFile.txt";

    // target is the merge's connection to the target database (open by the
    // time the first entry is written).
    MergeLog(Database &target, CatalogueText catalogue);
    ~MergeLog();
    MergeLog(const MergeLog &) = delete;
    MergeLog &operator=(const MergeLog &) = delete;

    // The log's path for a target database file.
    static QString pathFor(const QString &targetPath);

    // Creates the file, replacing an old one; throws AppError when it cannot.
    void open(const QString &path);
    // The plan the following entries are about.
    void setPlanName(const QString &plan) { m_plan = plan; }

    // One entry by category ("General", "Parm", "Spec") and kind, with the
    // ids of the parameter or limit (id1) and the test (id2). Returns whether
    // anything was written: a known category with an unknown kind writes the
    // empty line only, an unknown category nothing. Throws AppError when the
    // file cannot be written.
    bool WriteMergeLog(const QString &category, const QString &kind, qint32 id1 = 0, qint32 id2 = 0);
    // A source plan whose name the target cannot take, with the reason.
    void writeSkippedPlan(const QString &plan, const QString &why);
    // Closes a log whose changes were all undone: says that none was kept.
    void writeRolledBack();

    // Something was written (the file stays after close()).
    bool written() const { return m_written; }
    // An entry tells of a change to the target (not only of a refusal).
    bool changesLogged() const { return m_changes; }
    // Closes the file and deletes it when nothing was written. Never throws.
    void close() noexcept;

    // The text with every character that breaks a line, changes the writing
    // direction or shows nothing written as "<U+XXXX>" (its code point).
    static QString visible(const QString &text);

private:
    QString name(const char *table, const char *idField, const char *nameField, qint32 id);
    QString text(int id) const { return m_catalogue ? m_catalogue(id) : QString(); }
    void writeLine(const QString &line);
    void writeEntry(const QString &sentence);

    Database &m_target;
    CatalogueText m_catalogue;
    QFile m_file;
    QString m_plan;
    bool m_written = false;
    bool m_changes = false;
};

} // namespace vesk
