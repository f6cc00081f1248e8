/*
 * Sorts the program's arguments into one command: the help, a secret command, a refusal or the
 * station's window. withoutQtOptions strips the options Qt's application object would take, part
 * by part in the table's order. The constructor then scans what is left, so help wins over
 * everything, an unknown argument wins over a secret command, and only the first unknown argument
 * is named. Judged before Qt, the arguments are stripped with x11 set, so any platform's options
 * pass; leftByQt judges what the application object really left, with nothing stripped. qtOptions
 * hands out the same table that the stripping uses.
 */
#include "CommandLine.h"

#include "AdminSecrets.h"

#include "Orvel/testprogram/data/SettingsStore.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <optional>

namespace vesk {

namespace {

using Value = CommandLine::Value;
using Part = CommandLine::Part;

// As Qt 6.4 takes them (QGuiApplication, its xcb platform, QCoreApplication
// and QApplication); checked against the application object by the tests.
constexpr CommandLine::QtOption TakenByQt[] = {
    {"platformpluginpath", Value::Next, Part::Platform, false},
    {"platform", Value::Next, Part::Platform, false},
    {"platformtheme", Value::Next, Part::Platform, false},
    {"qwindowgeometry", Value::Next, Part::Platform, false},
    {"geometry", Value::Next, Part::Platform, true},
    {"qwindowtitle", Value::Next, Part::Platform, false},
    {"title", Value::Next, Part::Platform, true},
    {"qwindowicon", Value::Next, Part::Platform, false},
    {"icon", Value::Next, Part::Platform, true},
    {"display", Value::NextIfAny, Part::X11Platform, true},
    {"name", Value::NextIfAny, Part::X11Platform, true},
    {"nograb", Value::None, Part::X11Platform, true},
    {"dograb", Value::None, Part::X11Platform, true},
    {"visual", Value::NextIfAny, Part::X11Platform, true},
    {"qmljsdebugger=", Value::Attached, Part::Core, false},
    {"qmljsdebugger", Value::NextIfAny, Part::Core, false},
    {"plugin", Value::Next, Part::Gui, false},
    {"reverse", Value::None, Part::Gui, false},
    {"session", Value::NextIfAny, Part::Gui, false},
    {"testability", Value::None, Part::Gui, false},
    {"style=", Value::Attached, Part::Gui, false},
    {"style", Value::NextIfAny, Part::Gui, false},
    {"qdevel", Value::None, Part::Widgets, false},
    {"qdebug", Value::None, Part::Widgets, false},
    {"stylesheet", Value::NextIfAny, Part::Widgets, false},
    {"stylesheet=", Value::Attached, Part::Widgets, false},
    {"widgetcount", Value::None, Part::Widgets, false},
};

// An option's name without its one or two dashes; nothing for an argument
// that is not an option.
std::optional<QString> optionName(const QString &argument)
{
    // An argument without a leading dash is a plain argument, never an option, whatever follows.
    if (!argument.startsWith(u'-'))
        return std::nullopt;
    // Two dashes are tested before one, so "--style" and "-style" both give "style"; a lone "-"
    // gives an empty name, which matches no entry.
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}

// The option of Qt's that a part takes in an argument, if any.
const CommandLine::QtOption *qtOption(const QString &argument, Part part, bool x11)
{
    const std::optional<QString> name = optionName(argument);
    if (!name)
        return nullptr;
    // Only entries of the asked part count, and x11Only entries only when x11 is set. An Attached
    // entry matches by prefix, so "-style=fusion" gives "style=fusion", which starts with
    // "style=". The others must match whole, so "-styles" matches nothing.
    const auto found =
        std::find_if(std::begin(TakenByQt), std::end(TakenByQt), [&](const CommandLine::QtOption &option) {
            if (option.part != part || (option.x11Only && !x11))
                return false;
            const QLatin1String optionName(option.name);
            return option.value == Value::Attached ? name->startsWith(optionName) : *name == optionName;
        });
    // The pointer points into the static table, so it stays valid for the whole run.
    return found == std::end(TakenByQt) ? nullptr : found;
}

bool isHelp(const QString &argument)
{
    // Only these exact spellings count, so "-help" or "--help=x" is judged as unknown.
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

bool isSecretCommand(const QString &argument)
{
    // Compared whole against the AdminSecrets option names; a value attached with "=" makes the
    // argument unknown.
    return argument == QLatin1String(AdminSecrets::MasterPasswordOption) ||
           argument == QLatin1String(AdminSecrets::AccessCodeOption);
}

} // namespace

std::span<const CommandLine::QtOption> CommandLine::qtOptions() { return TakenByQt; }

QStringList CommandLine::withoutQtOptions(const QStringList &arguments, bool x11)
{
    QStringList left = arguments;
    // Each part only sees what the part before it left, in the Part enum's order, so a value taken
    // by an earlier part is never judged again.
    for (const Part part : {Part::Platform, Part::X11Platform, Part::Core, Part::Gui, Part::Widgets}) {
        // The program's path is always kept and never tested, which is why the scan starts at 1.
        QStringList kept = left.mid(0, 1);
        // Next drops the option and its value even with none left: ["vesk","-platform"] leaves
        // ["vesk"]. NextIfAny with nothing after keeps the option, so ["vesk","-display"] stays.
        // None and Attached options fall through every branch and are dropped alone.
        for (qsizetype i = 1; i < left.size(); ++i) {
            const QtOption *option = qtOption(left.at(i), part, x11);
            if (!option)
                kept << left.at(i);
            else if (option->value == Value::Next)
                ++i;
            else if (option->value == Value::NextIfAny && i + 1 < left.size())
                ++i;
            else if (option->value == Value::NextIfAny)
                kept << left.at(i);
        }
        left = kept;
    }
    return left;
}

CommandLine::CommandLine(const QStringList &arguments) : CommandLine(arguments, Judging::BeforeQt) {}

CommandLine CommandLine::leftByQt(const QStringList &arguments)
{
    return CommandLine(arguments, Judging::AfterQt);
}

CommandLine::CommandLine(const QStringList &arguments, Judging judging)
{
    // The path's file name is what the refusal names the program; with no arguments at all it
    // falls back to "vesk".
    const QString program =
        arguments.isEmpty() ? QStringLiteral("vesk") : QFileInfo(arguments.first()).fileName();
    // Before the application object exists, what any platform's Qt may take
    // is let through; the platform in use is known once it exists.
    const QStringList ours = judging == Judging::BeforeQt ? withoutQtOptions(arguments, true) : arguments;
    bool help = false;
    bool secret = false;
    std::optional<QString> unknown;
    // Every argument is looked at even after help is seen, but help still decides the command.
    for (qsizetype i = 1; i < ours.size(); ++i) {
        const QString &argument = ours.at(i);
        if (isHelp(argument))
            help = true;
        else if (isSecretCommand(argument))
            secret = true;
        else if (!unknown)
            unknown = argument;
    }
    // Order of precedence: help, then refusal, then the secret command; with none of them the
    // default OpenStation stays.
    if (help) {
        m_command = Command::ShowHelp;
    } else if (unknown) {
        m_command = Command::Refuse;
        // %1 appears twice and both take the program name, e.g. "vesk: unknown option '--foo'."
        // and then "Try 'vesk --help' ...".
        m_refusal = QStringLiteral("%1: %2 '%3'.\nTry '%1 --help' for the options it takes.\n")
                        .arg(program,
                             unknown->startsWith(u'-') ? QStringLiteral("unknown option")
                                                       : QStringLiteral("unexpected argument"),
                             *unknown);
    } else if (secret) {
        // Which of the two secret options was given is not kept here.
        m_command = Command::SetSecret;
    }
}

QString CommandLine::helpText()
{
    // %1 to %4 are filled from the AdminSecrets and SettingsStore constants, so the help follows
    // their names.
    return QStringLiteral(
               "Usage: vesk [option]\n"
               "\n"
               "Starts the VeSK test station. Its station (databases, media, settings) lies in the\n"
               "folder that holds the program's TestProgram folder, or beside the program where its\n"
               "path has no TestProgram; the machine settings file Settings/OrvelVesk.ini there names\n"
               "the databases. Only one copy of the program runs on a station at a time: a start on a\n"
               "station whose program is running is refused with a message and opens nothing.\n"
               "\n"
               "Options:\n"
               "  %1  reads a master password as one line from the standard input,\n"
               "                         stores its hash in the machine settings (an empty line\n"
               "                         removes it, a line of only blanks is refused) and ends;\n"
               "                         the window does not open\n"
               "  %2      the same for the demonstration access code\n"
               "  -h, --help             shows these options and ends\n"
               "\n"
               "Qt's own options (-platform, -style, -display on X11, ...) are taken as well, as far as\n"
               "the platform in use takes them. Any other option or argument, an empty one too, is\n"
               "refused: the program ends with a message and opens nothing.\n"
               "\n"
               "Environment:\n"
               "  %3  the machine settings file, instead of its usual place\n"
               "  %4     the user's settings file, instead of its usual place\n")
        .arg(QLatin1String(AdminSecrets::MasterPasswordOption), QLatin1String(AdminSecrets::AccessCodeOption),
             QLatin1String(SettingsStore::MachineFileVariable),
             QLatin1String(SettingsStore::UserFileVariable));
}

} // namespace vesk
