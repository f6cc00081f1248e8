#include "AdminSecrets.h"
#include "VeskApplication.h"
#include "frmMDIVesk.h"
#include "frmVeskExec.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "common/AppError.h"
#include "common/widgets/QtDialogs.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

#include <unistd.h>

int main(int argc, char *argv[])
{
    vesk::VeskApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VeSK"));

    vesk::QtDialogs dialogs;
    if (vesk::AdminSecrets::isAsked(QApplication::arguments())) {
        const vesk::TestInterface testFrame(dialogs);
        const auto files =
            vesk::SettingsStore::LocateForProgram(testFrame.FileName(), QApplication::applicationDirPath());
        QTextStream in(stdin);
        QTextStream out(stdout);
        return vesk::AdminSecrets::run(QApplication::arguments(), files, in, out, STDIN_FILENO);
    }
    vesk::frmMDIVesk frame(dialogs, QApplication::applicationDirPath());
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
