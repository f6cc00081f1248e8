#include "CommandLine.h"

#include "AdminSecrets.h"

#include "Orvel/testprogram/data/SettingsStore.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <optional>

namespace vesk {

namespace {

struct QtOption {
    const char *name; // without its dash
    bool takesValue;  // the next argument is its value
};

// What Qt's application object takes from a command line itself: the
// options of every Qt program, of widget programs, and of the X11 platform.
// Qt reads each with one dash or two.
constexpr QtOption QtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};
// Qt's options that carry their value after "=" in the same argument.
constexpr const char *QtOptionsWithValueAttached[] = {"style=", "stylesheet=", "qmljsdebugger="};

// An option's name without its one or two dashes; nothing for an argument
// that is not an option.
std::optional<QString> optionName(const QString &argument)
{
    if (!argument.startsWith(u'-'))
        return std::nullopt;
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}

// The Qt option an argument is, if any.
const QtOption *qtOption(const QString &argument)
{
    const std::optional<QString> name = optionName(argument);
    if (!name)
        return nullptr;
    const auto found =
        std::find_if(std::begin(QtOptions), std::end(QtOptions),
                     [&name](const QtOption &option) { return *name == QLatin1String(option.name); });
    return found == std::end(QtOptions) ? nullptr : found;
}

bool isQtOptionWithItsValue(const QString &argument)
{
    const std::optional<QString> name = optionName(argument);
    return name &&
           std::any_of(std::begin(QtOptionsWithValueAttached), std::end(QtOptionsWithValueAttached),
                       [&name](const char *prefix) { return name->startsWith(QLatin1String(prefix)); });
}

bool isHelp(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

bool isSecretCommand(const QString &argument)
{
    return argument == QLatin1String(AdminSecrets::MasterPasswordOption) ||
           argument == QLatin1String(AdminSecrets::AccessCodeOption);
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    const QString program =
        arguments.isEmpty() ? QStringLiteral("vesk") : QFileInfo(arguments.first()).fileName();
    bool help = false;
    bool secret = false;
    QString unknown;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (isHelp(argument)) {
            help = true;
        } else if (isSecretCommand(argument)) {
            secret = true;
        } else if (const QtOption *option = qtOption(argument)) {
            if (option->takesValue)
                ++i;
        } else if (!isQtOptionWithItsValue(argument) && unknown.isEmpty()) {
            unknown = argument;
        }
    }
    if (help) {
        m_command = Command::ShowHelp;
    } else if (!unknown.isEmpty()) {
        m_command = Command::Refuse;
        m_refusal = QStringLiteral("%1: %2 '%3'.\nTry '%1 --help' for the options it takes.\n")
                        .arg(program,
                             unknown.startsWith(u'-') ? QStringLiteral("unknown option")
                                                      : QStringLiteral("unexpected argument"),
                             unknown);
    } else if (secret) {
        m_command = Command::SetSecret;
    }
}

QString CommandLine::helpText()
{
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
               "                         removes it) and ends; the window does not open\n"
               "  %2      the same for the demonstration access code\n"
               "  -h, --help             shows these options and ends\n"
               "\n"
               "Qt's own options (-platform, -style, -display, ...) are taken as well. Any other\n"
               "option or argument is refused: the program ends with a message and opens nothing.\n"
               "\n"
               "Environment:\n"
               "  %3  the machine settings file, instead of its usual place\n"
               "  %4     the user's settings file, instead of its usual place\n")
        .arg(QLatin1String(AdminSecrets::MasterPasswordOption), QLatin1String(AdminSecrets::AccessCodeOption),
             QLatin1String(SettingsStore::MachineFileVariable),
             QLatin1String(SettingsStore::UserFileVariable));
}

} // namespace vesk
