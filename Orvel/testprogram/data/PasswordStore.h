#pragma once

#include <QString>

namespace vesk {

class SettingsStore;

// The secrets of the extended features, kept in the machine store only as
// Argon2id hashes (libsodium's crypto_pwhash_str), never as the text itself:
// - the station's password ("PassWordHash"), set through the change-password
//   dialog;
// - a master password ("MasterPasswordHash") that also opens the features;
// - a demonstration access code ("AccessCodeHash") that switches the
//   demonstration mode on instead of opening them.
// The last two are empty unless an administrator sets them (see the README);
// an empty hash matches nothing, so no built-in secret opens a station.
//
// Texts are compared after their leading and trailing blanks are cut, case
// included, so the hash is always taken of the cut text.
class PasswordStore {
public:
    static constexpr const char *Section = "Exec";
    static constexpr const char *PasswordKey = "PassWordHash";
    static constexpr const char *MasterPasswordKey = "MasterPasswordHash";
    static constexpr const char *AccessCodeKey = "AccessCodeHash";
    // Where older settings files kept the password in the clear.
    static constexpr const char *LegacyPasswordKey = "PassWord";

    // The work a new hash costs. The station hashes at libsodium's
    // interactive cost, always. Tests that set and check passwords hundreds
    // of times take the least cost, so that a busy machine runs them in
    // time; a hash carries its own cost, so checking follows what made it.
    enum class HashCost { Interactive, Least };
    static void setHashCost(HashCost cost);

    // The text without its leading and trailing blanks.
    static QString trimmed(const QString &secret);
    // The Argon2id hash of the trimmed text, salted afresh on every call.
    // Throws AppError when the hash cannot be made (memory).
    static QString Hash(const QString &secret);
    // Whether the trimmed text is the one behind `hash`. An empty or
    // unreadable hash matches nothing.
    static bool Matches(const QString &hash, const QString &secret);

    // Hashes a password that an older settings file keeps in the clear,
    // stores the hash (unless one is there already) and removes the clear
    // text from the file at once. True when the file was changed; a failed
    // write throws AppError naming the file, since the clear text would stay.
    static bool MigrateLegacyPassword(SettingsStore &store);

    static QString MasterPasswordHash(const SettingsStore &store);
    static QString AccessCodeHash(const SettingsStore &store);
    // The administrator's settings: a non-empty text is stored as its hash,
    // an empty one removes the secret. Written to disk at once (AppError on failure).
    static void SetMasterPassword(SettingsStore &store, const QString &secret);
    static void SetAccessCode(SettingsStore &store, const QString &secret);

private:
    static void setSecret(SettingsStore &store, const char *key, const QString &secret);
    static void flush(SettingsStore &store);
};

} // namespace vesk
