#pragma once

#include <QString>

namespace vesk {

// The three secrets of the extended features as the settings keep them
// (hashes; empty when not set), and what a typed text opens.
struct PasswordSecrets {
    QString storedHash;
    QString masterHash;
    QString accessCodeHash;
};

class PasswordCheck {
public:
    enum class Outcome { Granted, DemoMode, Refused };

    // The password dialog's rule: the access code switches the demonstration
    // mode on without granting; the station's password or the master password
    // grants. With no station password set, an empty entry grants.
    static Outcome check(const PasswordSecrets &secrets, const QString &typed);
    // Whether the old password typed in the change dialog allows a change:
    // the station's password (empty when none is set) or the master password.
    static bool allowsChange(const PasswordSecrets &secrets, const QString &typedOld);

private:
    static bool isStationPassword(const QString &storedHash, const QString &typed);
};

} // namespace vesk
