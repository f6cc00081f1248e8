/*
 * Decides what a typed text opens by matching it against the stored hashes through PasswordStore:
 * the access code first, then the station password, then the master password.
 */
#include "PasswordCheck.h"

#include "Orvel/testprogram/data/PasswordStore.h"

namespace vesk {

PasswordCheck::Outcome PasswordCheck::check(const PasswordSecrets &secrets, const QString &typed)
{
    // Tried first, so a text that matches the access code gives DemoMode even if it also matches a
    // granting password.
    if (PasswordStore::Matches(secrets.accessCodeHash, typed))
        return Outcome::DemoMode;
    return allowsChange(secrets, typed) ? Outcome::Granted : Outcome::Refused;
}

bool PasswordCheck::allowsChange(const PasswordSecrets &secrets, const QString &typedOld)
{
    return isStationPassword(secrets.storedHash, typedOld) ||
           PasswordStore::Matches(secrets.masterHash, typedOld);
}

bool PasswordCheck::isStationPassword(const QString &storedHash, const QString &typed)
{
    // Without a stored station password, only an entry that trims to nothing counts as it.
    if (storedHash.isEmpty())
        return PasswordStore::trimmed(typed).isEmpty();
    return PasswordStore::Matches(storedHash, typed);
}

} // namespace vesk
