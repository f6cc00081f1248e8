#pragma once

#include <QString>
#include <QStringList>

namespace vesk {

// What the program's command line asks of it. Judged before the application
// object exists, so a mistyped option opens no window, touches no database
// and is told even where there is no display: an operator who typed
// `--set-master-pasword` must not be left thinking the secret was set.
// The options every Qt program takes (-platform, -style, -display, ...) are
// let through for the application object to take.
class CommandLine {
public:
    enum class Command {
        OpenStation, // no option of ours: the station's window
        ShowHelp,    // -h or --help, whatever else is given
        SetSecret,   // one of the secret commands (AdminSecrets runs it)
        Refuse,      // an option or argument the program does not know
    };

    // `arguments` as the program got them, its own path first.
    explicit CommandLine(const QStringList &arguments);

    Command command() const { return m_command; }
    // Why the command line is refused, naming what is not known and
    // pointing to the help; empty unless refused.
    const QString &refusal() const { return m_refusal; }

    // The options, shown by --help.
    static QString helpText();

private:
    Command m_command = Command::OpenStation;
    QString m_refusal;
};

} // namespace vesk
