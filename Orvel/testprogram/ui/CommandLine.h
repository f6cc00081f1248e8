#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace vesk {

// What the program's command line asks of it. Judged before the application
// object exists, so a mistyped option opens no window, touches no database
// and is told even where there is no display: an operator who typed
// `--set-master-pasword` must not be left thinking the secret was set.
// The options Qt's application object takes itself (-platform, -style,
// -display, ...) are let through for it to take. Some of them only the X11
// platform takes; what the application object leaves is judged again once
// it exists (leftByQt), so one that the platform in use does not take is
// refused too, before any window or database.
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
    // The arguments the application object left (QCoreApplication::arguments()),
    // judged with no option of Qt's let through any more.
    static CommandLine leftByQt(const QStringList &arguments);

    Command command() const { return m_command; }
    // Why the command line is refused, naming what is not known and
    // pointing to the help; empty unless refused.
    const QString &refusal() const { return m_refusal; }

    // The options, shown by --help.
    static QString helpText();

    // How Qt's application object (Qt 6.4) takes one of its options.
    enum class Value {
        None,      // the option alone
        Next,      // the next argument is its value; taken even with none left
        NextIfAny, // the next argument is its value; left as it is when none follows
        Attached,  // its value after "=" in the same argument ("-style=fusion")
    };
    // The parts of the application object, in the order they take their
    // options: each takes its own from what the part before left.
    enum class Part {
        Platform,    // the choice of the platform and of the first window
        X11Platform, // the X11 platform itself, when it is the one chosen
        Core,        // every Qt program
        Gui,         // every graphical Qt program
        Widgets,     // programs with widgets
    };
    struct QtOption {
        const char *name; // without its dash; an attached one ends in "="
        Value value;
        Part part;
        bool x11Only; // taken only where the platform is X11 (xcb)
    };
    // Every option Qt's application object takes, with one dash or two.
    static std::span<const QtOption> qtOptions();
    // What the application object leaves of `arguments` (its own path
    // first) on an X11 platform or on another.
    static QStringList withoutQtOptions(const QStringList &arguments, bool x11);

private:
    enum class Judging { BeforeQt, AfterQt };
    CommandLine(const QStringList &arguments, Judging judging);

    Command m_command = Command::OpenStation;
    QString m_refusal;
};

} // namespace vesk
