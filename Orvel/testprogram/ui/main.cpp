#include "AdminSecrets.h"
#include "VeskApplication.h"
#include "frmMDIVesk.h"
#include "frmVeskExec.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/data/StationLock.h"
#include "common/AppError.h"
#include "common/widgets/QtDialogs.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

#include <unistd.h>

namespace {

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool asksForHelp(const QStringList &arguments)
{
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

QString helpText()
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
               "Qt's own options (-platform, -style, ...) are taken as well.\n"
               "\n"
               "Environment:\n"
               "  %3  the machine settings file, instead of its usual place\n"
               "  %4     the user's settings file, instead of its usual place\n")
        .arg(QLatin1String(vesk::AdminSecrets::MasterPasswordOption),
             QLatin1String(vesk::AdminSecrets::AccessCodeOption),
             QLatin1String(vesk::SettingsStore::MachineFileVariable),
             QLatin1String(vesk::SettingsStore::UserFileVariable));
}

// Where no one sees a window (no display: offscreen, minimal), a box would
// wait for an answer that never comes.
bool hasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = argumentsOf(argc, argv);
    // The help needs no application object, and so no display.
    if (asksForHelp(arguments)) {
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    }
    // Asked before the application object exists: it opens descriptors of its
    // own, and one would take number 0 if the standard input were closed.
    const bool secretAsked = vesk::AdminSecrets::isAsked(arguments);
    const QString unreadableInput = secretAsked ? vesk::AdminSecrets::inputProblem(STDIN_FILENO) : QString();

    vesk::VeskApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VeSK"));

    vesk::QtDialogs dialogs;
    // Where the station's settings lie, decided here once: the secrets, the
    // station lock and the window all use these files.
    const vesk::SettingsStore::Files files = [&dialogs] {
        const vesk::TestInterface testFrame(dialogs);
        return vesk::SettingsStore::LocateForProgram(testFrame.FileName(),
                                                     QApplication::applicationDirPath());
    }();
    if (secretAsked) {
        QTextStream in(stdin);
        QTextStream out(stdout);
        return vesk::AdminSecrets::run(arguments, files, in, out, STDIN_FILENO, unreadableInput);
    }
    // One program per station, settled before any of its databases is opened.
    vesk::StationLock station(files.machine);
    if (!station.admit(hasScreen() ? &dialogs : nullptr))
        return 1;

    vesk::frmMDIVesk frame(dialogs, QApplication::applicationDirPath(), files);
    // An error that a handler let through is reported with the catalogue's
    // texts, and the program goes on.
    app.setErrorReport(&dialogs, [&frame] { return frame.mainForm().publics().Catalogue; });
    try {
        if (!frame.mainForm().Form_Load())
            return 0; // the operator gave up locating a database
    } catch (const vesk::AppError &e) {
        dialogs.messageBox(QObject::tr("VeSK could not start.\n\n%1").arg(e.description()),
                           QStringLiteral("VeSK"), vesk::Dialogs::Buttons::Ok, vesk::Dialogs::Icon::Critical,
                           1);
        return 1;
    }

    frame.show();
    return QApplication::exec();
}
