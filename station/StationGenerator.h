#pragma once

#include <QString>
#include <QStringList>

namespace vesk {

// Builds the ready sample station from the scripts in station/: the five
// database files in TestData/ and Results/ under an install root, each with
// its identity row, and the demonstration plans made through the test-plan
// store (so their rows have the store's layout). Every file is written under a
// work name, checked, and moved into place in one step.
//
// A file is made only where none exists: the station's files hold what its
// users stored and changed (runs, plans, path loss, failure codes), so an
// existing one is never replaced, not even one that cannot be read or checked
// now (busy, damaged, foreign). Such a file is left as it is and named in
// warnings().
class StationGenerator {
public:
    StationGenerator(QString sourceDir, QString root, QString appName = QStringLiteral("Orvel"));

    // Throws AppError on any failure; what was there before stays.
    void generate();
    // Lines telling what was made or kept.
    const QStringList &report() const { return m_report; }
    // Existing files that were left in place although they failed their
    // check, each with the reason.
    const QStringList &warnings() const { return m_warnings; }

    // Why an existing station file is not usable as it is (it cannot be
    // opened, its identity is not `identity`, or the engine finds it
    // damaged); empty when it is whole.
    static QString checkExisting(const QString &path, const QString &identity);

private:
    void makeFile(const QString &relativePath, const QString &script, const QString &identity);
    void buildPlans(const QString &appFile);
    QString readSource(const QString &relativePath) const;

    QString m_sourceDir;
    QString m_root;
    QString m_appName;
    QStringList m_report;
    QStringList m_warnings;
};

} // namespace vesk
