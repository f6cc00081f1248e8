/*
 * Keeps the extended features' secrets as libsodium password hashes in the machine scope of a
 * SettingsStore, and checks typed texts against them. Every hash and check first trims only blanks
 * and starts the library. The cost of new hashes comes from a file-wide setting that setHashCost
 * changes for all later calls. Each change to the store is flushed at once, and a failed flush
 * throws AppError.
 */
#include "PasswordStore.h"

#include "SettingsStore.h"

#include "common/AppError.h"

#include <QCoreApplication>
#include <sodium.h>

namespace vesk {

namespace {

// Defaults to interactive cost, and it is shared by every later Hash call until setHashCost
// changes it.
PasswordStore::HashCost hashCost = PasswordStore::HashCost::Interactive;

QString key(const char *name) { return QString::fromLatin1(name); }
QString section() { return key(PasswordStore::Section); }

void initSodium()
{
    // sodium_init is safe to call more than once; a failure leaves no random source.
    if (sodium_init() < 0)
        throw AppError(0,
                       QCoreApplication::translate("PasswordStore", "The password library could not start."));
}

} // namespace

// Cuts only the space character, unlike QString::trimmed: "  ab c " becomes "ab c", but tabs and
// line breaks stay.
QString PasswordStore::trimmed(const QString &secret)
{
    qsizetype first = 0;
    qsizetype last = secret.size();
    while (first < last && secret[first] == u' ')
        ++first;
    while (last > first && secret[last - 1] == u' ')
        --last;
    return secret.mid(first, last - first);
}

void PasswordStore::setHashCost(HashCost cost) { hashCost = cost; }

QString PasswordStore::Hash(const QString &secret)
{
    initSodium();
    const QByteArray text = trimmed(secret).toUtf8();
    const bool least = hashCost == HashCost::Least;
    // crypto_pwhash_str writes a NUL-ended ASCII string into this buffer, and fromLatin1 reads up
    // to that NUL.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, text.constData(), quint64(text.size()),
                          least ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          least ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(0, QCoreApplication::translate("PasswordStore", "The password could not be hashed."));
    return QString::fromLatin1(hash);
}

bool PasswordStore::Matches(const QString &hash, const QString &secret)
{
    if (hash.isEmpty())
        return false;
    // Checked before the library starts, so an empty hash never reaches it.
    const QByteArray stored = hash.toLatin1();
    // A text that cannot fit the library's string buffer with its NUL is turned down before
    // verification.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    initSodium();
    const QByteArray text = trimmed(secret).toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), text.constData(), quint64(text.size())) == 0;
}

bool PasswordStore::MigrateLegacyPassword(SettingsStore &store)
{
    using Scope = SettingsStore::Scope;
    // With no legacy key nothing is written, and the call returns false.
    if (!store.contains(Scope::Machine, section(), key(LegacyPasswordKey)))
        return false;
    const QString legacy = store.text(Scope::Machine, section(), key(LegacyPasswordKey), QString());
    // A password already hashed by this program wins over a stale clear text.
    if (!trimmed(legacy).isEmpty() &&
        store.text(Scope::Machine, section(), key(PasswordKey), QString()).isEmpty())
        store.setText(Scope::Machine, section(), key(PasswordKey), Hash(legacy));
    // Removed even when the text was blank or a hash was already stored.
    store.remove(Scope::Machine, section(), key(LegacyPasswordKey));
    flush(store);
    return true;
}

QString PasswordStore::MasterPasswordHash(const SettingsStore &store)
{
    return store.GetAppSetting(section(), key(MasterPasswordKey), QString());
}

QString PasswordStore::AccessCodeHash(const SettingsStore &store)
{
    return store.GetAppSetting(section(), key(AccessCodeKey), QString());
}

void PasswordStore::SetMasterPassword(SettingsStore &store, const QString &secret)
{
    setSecret(store, MasterPasswordKey, secret);
}

void PasswordStore::SetAccessCode(SettingsStore &store, const QString &secret)
{
    setSecret(store, AccessCodeKey, secret);
}

void PasswordStore::setSecret(SettingsStore &store, const char *name, const QString &secret)
{
    // A blank text, spaces only, removes the key instead of storing the hash of an empty text.
    if (trimmed(secret).isEmpty())
        store.remove(SettingsStore::Scope::Machine, section(), key(name));
    else
        store.SaveAppSetting(section(), key(name), Hash(secret));
    flush(store);
}

void PasswordStore::flush(SettingsStore &store)
{
    // The store's own description of the problem becomes the error text.
    if (!store.Flush())
        throw AppError(0, store.lastProblem());
}

} // namespace vesk
