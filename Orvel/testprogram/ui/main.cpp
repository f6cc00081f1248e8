#include "AdminSecrets.h"
#include "CommandLine.h"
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
    // Judged before the application object exists: the help and a refusal
    // need no display, and nothing of the station is touched for them.
    const vesk::CommandLine commandLine(arguments);
    switch (commandLine.command()) {
    case vesk::CommandLine::Command::ShowHelp:
        std::fputs(qPrintable(vesk::CommandLine::helpText()), stdout);
        return 0;
    case vesk::CommandLine::Command::Refuse: std::fputs(qPrintable(commandLine.refusal()), stderr); return 2;
    case vesk::CommandLine::Command::SetSecret:
    case vesk::CommandLine::Command::OpenStation: break;
    }
    // Asked before the application object exists: it opens descriptors of its
    // own, and one would take number 0 if the standard input were closed.
    const bool secretAsked = commandLine.command() == vesk::CommandLine::Command::SetSecret;
    const QString unreadableInput = secretAsked ? vesk::AdminSecrets::inputProblem(STDIN_FILENO) : QString();

    vesk::VeskApplication app(argc, argv);
    // The platform in use is known now: an option of Qt's that it did not
    // take (an X11 one elsewhere) is refused like any unknown one, still
    // before any window or database.
    const QStringList leftByQt = QCoreApplication::arguments();
    const vesk::CommandLine left = vesk::CommandLine::leftByQt(leftByQt);
    if (left.command() == vesk::CommandLine::Command::Refuse) {
        std::fputs(qPrintable(left.refusal()), stderr);
        return 2;
    }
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
        QTextStream err(stderr);
        return vesk::AdminSecrets::run(leftByQt, files, in, out, err, STDIN_FILENO, unreadableInput);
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
