#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vesk::test {

// A copy of the built sample station's five databases in a folder of its
// own, which a form takes as its program folder.
class StationCopy {
public:
    StationCopy()
    {
        const QDir built(QStringLiteral(VESK_BUILT_STATION));
        for (const char *file : {"TestData/Orvel.mdb", "TestData/pathloss.mdb", "TestData/FailureCodes.mdb",
                                 "Results/results.mdb", "Results/ResultsInfo.mdb"}) {
            const QString name = QString::fromLatin1(file);
            QDir(m_dir.path()).mkpath(QFileInfo(name).path());
            if (!QFile::copy(built.filePath(name), path(name)))
                qFatal("the built station has no %s", file);
        }
    }
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

} // namespace vesk::test
