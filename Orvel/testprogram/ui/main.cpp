#include "frmMDIVesk.h"
#include "frmVeskExec.h"

#include "common/AppError.h"
#include "common/widgets/QtDialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VeSK"));

    vesk::QtDialogs dialogs;
    vesk::frmMDIVesk frame(dialogs, QApplication::applicationDirPath());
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
