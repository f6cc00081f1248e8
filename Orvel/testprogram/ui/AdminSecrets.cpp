#include "AdminSecrets.h"

#include "Orvel/testprogram/data/PasswordStore.h"
#include "common/AppError.h"

#include <QTextStream>

namespace vesk {

bool AdminSecrets::isAsked(const QStringList &arguments)
{
    return arguments.contains(QLatin1String(MasterPasswordOption)) ||
           arguments.contains(QLatin1String(AccessCodeOption));
}

int AdminSecrets::run(const QStringList &arguments, const SettingsStore::Files &files, QTextStream &in,
                      QTextStream &out)
{
    const bool master = arguments.contains(QLatin1String(MasterPasswordOption));
    const bool accessCode = arguments.contains(QLatin1String(AccessCodeOption));
    if (master == accessCode) {
        out << "Give either " << MasterPasswordOption << " or " << AccessCodeOption << ".\n";
        return 2;
    }
    const QString what = master ? QStringLiteral("master password") : QStringLiteral("access code");
    out << "Type the " << what << " and press Enter (an empty line removes it): " << Qt::flush;
    const QString secret = in.readLine();
    try {
        SettingsStore store(files);
        if (master)
            PasswordStore::SetMasterPassword(store, secret);
        else
            PasswordStore::SetAccessCode(store, secret);
    } catch (const AppError &e) {
        out << "\nThe " << what << " was not stored: " << e.description() << "\n";
        return 1;
    }
    out << "\nThe " << what << (PasswordStore::trimmed(secret).isEmpty() ? " is removed" : " is stored")
        << " in " << files.machine << ".\n";
    return 0;
}

} // namespace vesk
