#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vesk::test {

// A copy of the built sample station's five databases (and the report
// layouts beside the results) in a folder of its own, which a form takes as
// its program folder.
class StationCopy {
public:
    StationCopy()
    {
        const QDir built(QStringLiteral(VESK_BUILT_STATION));
        for (const char *file : {"TestData/Orvel.mdb", "TestData/pathloss.mdb", "TestData/FailureCodes.mdb",
                                 "Results/results.mdb", "Results/ResultsInfo.mdb", "Results/summary.json",
                                 "Results/results.json"}) {
            const QString name = QString::fromLatin1(file);
            QDir(m_dir.path()).mkpath(QFileInfo(name).path());
            if (!QFile::copy(built.filePath(name), path(name)))
                qFatal("the built station has no %s", file);
        }
    }
    QString root() const { return m_dir.path(); }
    // Copies a folder of the built station (Media, Help) into the copy; false
    // when the built station has none.
    bool copyBuiltFolder(const QString &folder) const
    {
        const QDir built(QStringLiteral(VESK_BUILT_STATION "/") + folder);
        if (!built.exists() || !QDir(root()).mkpath(folder))
            return false;
        for (const QString &name : built.entryList(QDir::Files))
            if (!QFile::copy(built.filePath(name), path(folder + u'/' + name)))
                return false;
        return true;
    }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

} // namespace vesk::test
