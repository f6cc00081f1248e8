#pragma once

#include "Orvel/testprogram/data/SettingsStore.h"

#include "tests/common/TestFiles.h"
#include "tests/common/TestLocale.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace vesk::test {

// Both settings files in a fresh temporary folder, named through the
// environment variables the way a test points the program at them.
class SettingsFiles {
public:
    SettingsFiles()
    {
        qputenv(SettingsStore::MachineFileVariable, QFile::encodeName(machinePath()));
        qputenv(SettingsStore::UserFileVariable, QFile::encodeName(userPath()));
    }
    ~SettingsFiles()
    {
        qunsetenv(SettingsStore::MachineFileVariable);
        qunsetenv(SettingsStore::UserFileVariable);
    }

    QString machinePath() const
    {
        return m_folder.filePath(QStringLiteral("station/Settings/OrvelVesk.ini"));
    }
    QString userPath() const { return m_folder.filePath(QStringLiteral("home/OrvelVesk.ini")); }
    SettingsStore::Files files() const
    {
        return SettingsStore::Locate(QStringLiteral("OrvelVesk"),
                                     m_folder.filePath(QStringLiteral("unused")));
    }

    // Writes a file's whole content, as a hand edit would leave it.
    static void write(const QString &path, const QByteArray &content) { QVERIFY(writeFile(path, content)); }
    // `size` bytes of noise, the same for the same `seed`: a file that is no
    // settings file.
    static QByteArray noise(int size, quint32 seed)
    {
        QRandomGenerator bytes(seed);
        QByteArray noise(size, Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(bytes.bounded(256));
        return noise;
    }
    // A stored value as another reader of the file sees it.
    static QVariant raw(const QString &path, const QString &sectionAndKey)
    {
        return QSettings(path, QSettings::IniFormat).value(sectionAndKey);
    }

private:
    QTemporaryDir m_folder;
};

// A pair of settings files of which one cannot be written: its folder would
// have to be made where a plain file stands.
class BlockedSettingsFiles {
public:
    BlockedSettingsFiles()
    {
        SettingsFiles::write(m_folder.filePath(QStringLiteral("plain")), "not a folder");
    }

    QString blockedPath() const { return m_folder.filePath(QStringLiteral("plain/Settings/OrvelVesk.ini")); }
    QString goodPath() const { return m_folder.filePath(QStringLiteral("good/OrvelVesk.ini")); }
    // Makes the blocked folder writable.
    void unblock() const
    {
        QVERIFY(QFile::remove(m_folder.filePath(QStringLiteral("plain"))));
        QVERIFY(QDir().mkpath(QFileInfo(blockedPath()).path()));
    }
    SettingsStore::Files files(bool machineBlocked = true) const
    {
        return machineBlocked ? SettingsStore::Files{blockedPath(), goodPath()}
                              : SettingsStore::Files{goodPath(), blockedPath()};
    }

private:
    QTemporaryDir m_folder;
};

// Whether the file holds the secret in any of the forms a careless writer
// might use: as it is, in hexadecimal or in base64.
inline bool holdsTrace(const QByteArray &file, const QString &secret)
{
    const QByteArray plain = secret.toUtf8();
    for (const QByteArray &form :
         {plain, plain.toHex(), plain.toHex().toUpper(), plain.toBase64(),
          plain.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)})
        if (file.contains(form))
            return true;
    return false;
}

// A German desktop for the rest of the run: decimal commas in Qt's default
// locale and the C library's (when the system can make that locale).
inline void useGermanDesktop(const QTemporaryDir &locales)
{
    QLocale::setDefault(QLocale(QLocale::German));
    useCLocale(QStringLiteral("de_DE.UTF-8"), locales);
}

} // namespace vesk::test
