#pragma once

#include <QString>
#include <limits>
#include <memory>
#include <optional>

class QSettings;

namespace vesk {

// The program's two settings files, read and written as texts by section and
// key:
// - the machine store (sections "Exec", "Calibration", "Initialize") belongs
//   to the station and lies beside its databases, in
//   <install root>/Settings/<application>.ini, so every operator of the
//   station shares it and the station's folder holds all of its state;
// - the per-user store (section "Exec": store and operator names, window
//   positions) lies in the user's configuration folder, in
//   <config>/Veltrion Technologies/<application>.ini.
// The environment variables VESK_MACHINE_SETTINGS and VESK_USER_SETTINGS,
// when set, name the two files instead (tests use them).
//
// Writes collect in memory until Flush puts both files on disk. Numbers are
// written and read in one fixed form ("." as the decimal point) whatever the
// locale. A value that cannot be read as its kind gives the caller's default
// and a warning line naming the key; it never stops the caller.
class SettingsStore {
public:
    enum class Scope { Machine, User };

    struct Files {
        QString machine;
        QString user;
    };

    static constexpr const char *MachineFileVariable = "VESK_MACHINE_SETTINGS";
    static constexpr const char *UserFileVariable = "VESK_USER_SETTINGS";

    // The application name of the settings: the test-application frame's
    // FileName followed by "Vesk" ("OrvelVesk").
    static QString AppName(const QString &frameFileName);
    // Where the two files of an application lie; installRoot as
    // DatabaseOpener::InstallRoot gives it.
    static Files Locate(const QString &appName, const QString &installRoot);
    // The program's own files: those of the test frame `frameFileName` for
    // the installation whose executable lies in `programDir`.
    static Files LocateForProgram(const QString &frameFileName, const QString &programDir);

    explicit SettingsStore(const Files &files);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    const Files &files() const { return m_files; }

    // The machine store's text routines: a missing or empty value reads as
    // the default, so an empty text can never be stored there.
    QString GetAppSetting(const QString &section, const QString &key, const QString &defaultValue) const;
    void SaveAppSetting(const QString &section, const QString &key, const QString &value);

    // Texts of either store. The machine store reads an empty value as the
    // default (as GetAppSetting); the per-user store gives the default only
    // for a missing value.
    QString text(Scope scope, const QString &section, const QString &key, const QString &defaultValue) const;
    void setText(Scope scope, const QString &section, const QString &key, const QString &value);

    // Whether the key is in the store at all (even with an empty value).
    bool contains(Scope scope, const QString &section, const QString &key) const;
    // Takes the key out of the store (written by the next Flush).
    void remove(Scope scope, const QString &section, const QString &key);

    // "True"/"False" (any case), or a number where non-zero means True.
    bool boolean(Scope scope, const QString &section, const QString &key, bool defaultValue) const;
    void setBoolean(Scope scope, const QString &section, const QString &key, bool value);

    // A 16-bit whole number in decimal, within [lowest, highest] (a check
    // box's state 0 to 2, a list position within its list).
    qint16 number(Scope scope, const QString &section, const QString &key, qint16 defaultValue,
                  qint16 lowest = std::numeric_limits<qint16>::min(),
                  qint16 highest = std::numeric_limits<qint16>::max()) const;
    void setNumber(Scope scope, const QString &section, const QString &key, qint16 value);

    // A finite single-precision number in decimal, written in its shortest
    // form that reads back to the same value.
    float single(Scope scope, const QString &section, const QString &key, float defaultValue) const;
    void setSingle(Scope scope, const QString &section, const QString &key, float value);

    // The fixed text forms of the values, shared with whoever composes a
    // stored text itself.
    static QString booleanText(bool value);
    static QString singleText(float value);

    // Puts both files on disk. False when either could not be written (a
    // folder that cannot be made or written, a full disk, a file that could
    // not be read as settings); lastProblem() then names the file and why,
    // and the same line goes to the warnings. Values that could not be
    // written are tried again by the next Flush.
    [[nodiscard]] bool Flush();
    const QString &lastProblem() const { return m_lastProblem; }

    // Why a file could not be read when the store was opened (it holds
    // something that is not a settings file, or it cannot be opened), naming
    // the file; empty when both were read. What could not be read takes its
    // default, and the next Flush writes the file anew.
    const QString &openProblem() const { return m_openProblem; }

    // Logs that a stored value cannot be used and which default replaces it.
    // Public for values whose form only the caller knows (lists, the channel
    // defaults).
    static void warnUnreadable(const QString &section, const QString &key, const QString &stored,
                               const QString &expected, const QString &defaultText);

private:
    QSettings &settings(Scope scope) const;
    void reopen(Scope scope);
    // The stored text, or nothing when the key is missing (or empty, in the
    // machine store).
    std::optional<QString> stored(Scope scope, const QString &section, const QString &key) const;

    Files m_files;
    std::unique_ptr<QSettings> m_machine;
    std::unique_ptr<QSettings> m_user;
    QString m_lastProblem;
    QString m_openProblem;
};

} // namespace vesk
