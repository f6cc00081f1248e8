#include "SettingsStore.h"

#include "DatabaseOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QtDebug>
#include <charconv>
#include <cmath>

namespace vesk {

namespace {

QString fileFromEnvironment(const char *variable, const QString &fallback)
{
    const QString named = qEnvironmentVariable(variable);
    return named.isEmpty() ? fallback : named;
}

QString keyPath(const QString &section, const QString &key) { return section + u'/' + key; }

QString scopeName(SettingsStore::Scope scope)
{
    return scope == SettingsStore::Scope::Machine ? QStringLiteral("machine") : QStringLiteral("user");
}

// Why a file failed: its content, or else `otherwise`.
QString why(QSettings::Status status, const QString &otherwise)
{
    return status == QSettings::FormatError ? QStringLiteral("it holds something that is not a settings file")
                                            : otherwise;
}

// A problem goes to the warnings and joins the others told to the caller.
void note(QString &problems, const QString &problem)
{
    qWarning().noquote() << problem;
    if (!problems.isEmpty())
        problems += u' ';
    problems += problem;
}

} // namespace

QString SettingsStore::AppName(const QString &frameFileName)
{
    return frameFileName + QStringLiteral("Vesk");
}

SettingsStore::Files SettingsStore::LocateForProgram(const QString &frameFileName, const QString &programDir)
{
    return Locate(AppName(frameFileName), DatabaseOpener::InstallRoot(programDir));
}

SettingsStore::Files SettingsStore::Locate(const QString &appName, const QString &installRoot)
{
    const QString fileName = appName + QStringLiteral(".ini");
    const QString machine = QDir(installRoot).filePath(QStringLiteral("Settings/") + fileName);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString user = QDir(config).filePath(QStringLiteral("Veltrion Technologies/") + fileName);
    return {fileFromEnvironment(MachineFileVariable, machine), fileFromEnvironment(UserFileVariable, user)};
}

SettingsStore::SettingsStore(const Files &files)
    : m_files(files), m_machine(std::make_unique<QSettings>(files.machine, QSettings::IniFormat)),
      m_user(std::make_unique<QSettings>(files.user, QSettings::IniFormat))
{
    for (const Scope scope : {Scope::Machine, Scope::User}) {
        // The reader takes sections in only when they are asked for, and
        // notes a section it cannot read then; every one is asked for now, so
        // the operator learns it at the start, not from the first save.
        QSettings &file = settings(scope);
        file.allKeys();
        if (file.status() == QSettings::NoError)
            continue;
        // Only a file that opens, and may be written, is written anew: one
        // that cannot be opened (a folder in its place, no right to read it)
        // is not saved to either, and the operator is told so now.
        const bool rewritable =
            file.status() == QSettings::FormatError && QFileInfo(file.fileName()).isWritable();
        note(m_openProblem,
             QStringLiteral("The %1 settings file %2 could not be read: %3. What it could not give is "
                            "taken from the defaults, %4")
                 .arg(scopeName(scope), QDir::toNativeSeparators(file.fileName()),
                      why(file.status(), QStringLiteral("it cannot be opened")),
                      rewritable ? QStringLiteral("and the file is written anew when the settings are saved.")
                                 : QStringLiteral("and nothing can be saved to it while it cannot be "
                                                  "opened for reading and writing: what is changed now is "
                                                  "kept only if that is put right before the program "
                                                  "ends.")));
        // What was read stays in the file's shared cache; a fresh object on it
        // starts without the read's error, so a save reports only its own.
        reopen(scope);
    }
}

// QSettings writes what is still pending when it goes; only Flush can tell
// the caller that a write failed.
SettingsStore::~SettingsStore() = default;

void SettingsStore::reopen(Scope scope)
{
    std::unique_ptr<QSettings> &file = scope == Scope::Machine ? m_machine : m_user;
    file = std::make_unique<QSettings>(scope == Scope::Machine ? m_files.machine : m_files.user,
                                       QSettings::IniFormat);
}

QSettings &SettingsStore::settings(Scope scope) const
{
    return scope == Scope::Machine ? *m_machine : *m_user;
}

std::optional<QString> SettingsStore::stored(Scope scope, const QString &section, const QString &key) const
{
    const QVariant value = settings(scope).value(keyPath(section, key));
    if (!value.isValid())
        return std::nullopt;
    // A hand-edited value with unquoted commas ("1,2,3,4") comes back from
    // the INI reader as a list; it means the text with its commas.
    const QString text =
        value.userType() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
    if (text.isEmpty() && scope == Scope::Machine)
        return std::nullopt;
    return text;
}

QString SettingsStore::GetAppSetting(const QString &section, const QString &key,
                                     const QString &defaultValue) const
{
    return text(Scope::Machine, section, key, defaultValue);
}

void SettingsStore::SaveAppSetting(const QString &section, const QString &key, const QString &value)
{
    setText(Scope::Machine, section, key, value);
}

QString SettingsStore::text(Scope scope, const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return stored(scope, section, key).value_or(defaultValue);
}

void SettingsStore::setText(Scope scope, const QString &section, const QString &key, const QString &value)
{
    settings(scope).setValue(keyPath(section, key), value);
}

bool SettingsStore::contains(Scope scope, const QString &section, const QString &key) const
{
    return settings(scope).contains(keyPath(section, key));
}

void SettingsStore::remove(Scope scope, const QString &section, const QString &key)
{
    settings(scope).remove(keyPath(section, key));
}

bool SettingsStore::boolean(Scope scope, const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<QString> text = stored(scope, section, key);
    if (!text)
        return defaultValue;
    const QString word = text->trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = word.toDouble(&ok);
    if (ok)
        return number != 0.0;
    warnUnreadable(section, key, *text, QStringLiteral("True or False"), booleanText(defaultValue));
    return defaultValue;
}

void SettingsStore::setBoolean(Scope scope, const QString &section, const QString &key, bool value)
{
    setText(scope, section, key, booleanText(value));
}

qint16 SettingsStore::number(Scope scope, const QString &section, const QString &key, qint16 defaultValue,
                             qint16 lowest, qint16 highest) const
{
    const std::optional<QString> text = stored(scope, section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    if (ok && value >= lowest && value <= highest)
        return qint16(value);
    warnUnreadable(section, key, *text,
                   QStringLiteral("a whole number from %1 to %2").arg(lowest).arg(highest),
                   QString::number(defaultValue));
    return defaultValue;
}

void SettingsStore::setNumber(Scope scope, const QString &section, const QString &key, qint16 value)
{
    setText(scope, section, key, QString::number(value));
}

float SettingsStore::single(Scope scope, const QString &section, const QString &key, float defaultValue) const
{
    const std::optional<QString> text = stored(scope, section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    // QString's conversion ignores the locale: "1,5" is no number here.
    const float value = text->trimmed().toFloat(&ok);
    if (ok && std::isfinite(value))
        return value;
    warnUnreadable(section, key, *text, QStringLiteral("a decimal number"), singleText(defaultValue));
    return defaultValue;
}

void SettingsStore::setSingle(Scope scope, const QString &section, const QString &key, float value)
{
    setText(scope, section, key, singleText(value));
}

QString SettingsStore::booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString SettingsStore::singleText(float value)
{
    // to_chars never looks at the locale and gives the shortest text that
    // reads back to the same single: 0.1f is "0.1", not "0.100000001490116".
    char buffer[32];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, end.ptr - buffer);
}

bool SettingsStore::Flush()
{
    m_lastProblem.clear();
    for (const Scope scope : {Scope::Machine, Scope::User}) {
        // QSettings keeps an error status for good. A fresh object on the
        // same file starts clean and still holds the values not yet written
        // (they live in the file's shared cache), so it tries them again.
        if (settings(scope).status() != QSettings::NoError)
            reopen(scope);
        QSettings &file = settings(scope);
        file.sync();
        if (file.status() == QSettings::NoError)
            continue;
        note(m_lastProblem, QStringLiteral("The %1 settings file %2 was not saved: %3.")
                                .arg(scopeName(scope), QDir::toNativeSeparators(file.fileName()),
                                     why(file.status(), QStringLiteral("it cannot be written"))));
    }
    return m_lastProblem.isEmpty();
}

void SettingsStore::warnUnreadable(const QString &section, const QString &key, const QString &stored,
                                   const QString &expected, const QString &defaultText)
{
    // Long values (query histories, comments) are cut in the line; the key
    // says where to look.
    const QString shown = stored.size() > 60 ? stored.left(60) + QStringLiteral("...") : stored;
    qWarning().noquote() << QStringLiteral("Setting [%1] %2 holds \"%3\", not %4; using its default \"%5\".")
                                .arg(section, key, shown, expected, defaultText);
}

} // namespace vesk
