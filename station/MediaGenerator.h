#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace vesk {

// Builds the station's media and help: the Media folder that the Run tab's
// media panel lists (a picture and a film made here, and the text and RTF
// files of station/media) and the Help folder with the operator's HTML help
// (station/help). Both lie under the install root.
class MediaGenerator {
public:
    static constexpr int FilmFramesPerSecond = 8;

    MediaGenerator(QString sourceDir, QString root);

    // Throws AppError naming the file that could not be read or written.
    void generate();
    const QStringList &report() const { return m_report; }

    // How the phone is connected to the test set.
    static QImage setupPicture();
    // The phone placed in the shield box and the test call coming up.
    static QList<QImage> placingFilm();

private:
    void copyFolder(const QString &from, const QString &to, const QStringList &patterns);
    void makeFolder(const QString &relative);

    QString m_sourceDir;
    QString m_root;
    QStringList m_report;
};

} // namespace vesk
