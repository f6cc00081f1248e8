/*
 * Tests the password helper and its use of the settings files. Hashes must be argon2id strings
 * that never contain the trimmed clear text and carry a fresh salt each time. Matching ignores
 * outer blanks only, and an empty or broken hash matches nothing. Further tests move a legacy
 * clear-text password into a hash, and set and clear the master password and access code, then
 * read the machine file from disk to confirm no trace of any secret remains. initTestCase makes
 * one hash at the default cost and then lowers the cost for every later test, so that order
 * matters.
 */
#include "SettingsFixture.h"

#include "Orvel/testprogram/data/PasswordStore.h"

#include <QTest>

using namespace vesk;
using vesk::test::holdsTrace;

class tst_PasswordStore : public QObject {
    Q_OBJECT
private slots:
    // The rules below hold whatever a hash cost; the least cost keeps them quick.
    // One hash is made first at the station's own cost, before any test sets it.
    void initTestCase()
    {
        // Taken before setHashCost so that this one hash records the default cost; after the next
        // line every Hash call uses the least cost.
        m_defaultHash = PasswordStore::Hash(QStringLiteral("Secret1"));
        PasswordStore::setHashCost(PasswordStore::HashCost::Least);
    }

    void stationHashesAtTheInteractiveCost()
    {
        // The prefix names the argon2id scheme together with the cost parameters, so it shows
        // which cost the hash was made at.
        QVERIFY2(m_defaultHash.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$")),
                 qPrintable(m_defaultHash));
        // This default-cost hash still matches after the cost was lowered, so Matches cannot
        // depend on the current cost setting.
        QVERIFY(PasswordStore::Matches(m_defaultHash, QStringLiteral("Secret1")));
        // A hash of the least cost is checked by its own cost.
        QVERIFY(PasswordStore::Matches(PasswordStore::Hash(QStringLiteral("Secret1")),
                                       QStringLiteral("Secret1")));
    }

    // Each row hashes the stored text and then checks whether the typed text matches that hash.
    void matches_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same text") << "Secret1"
                                   << "Secret1" << true;
        // Outer blanks are dropped on both sides: in the typed text here and in the stored text in
        // the next row.
        QTest::newRow("outer blanks ignored") << "Secret1"
                                              << "  Secret1 " << true;
        QTest::newRow("blanks around the stored text too") << " Secret1  "
                                                           << "Secret1" << true;
        QTest::newRow("letter case counts") << "Secret1"
                                            << "secret1" << false;
        QTest::newRow("inner blank counts") << "Sec ret1"
                                            << "Secret1" << false;
        // A plain whitespace trim would remove the tab, so this row shows that only blanks are
        // dropped.
        QTest::newRow("a tab is no blank") << "Secret1"
                                           << "Secret1\t" << false;
        QTest::newRow("other text") << "Secret1"
                                    << "Secret2" << false;
        QTest::newRow("not ASCII") << "Grüße"
                                   << "Grüße" << true;
    }
    void matches()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        const QString hash = PasswordStore::Hash(stored);
        QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
        // Checks that the trimmed clear text does not appear inside the hash string.
        QVERIFY(!hash.contains(PasswordStore::trimmed(stored)));
        QCOMPARE(PasswordStore::Matches(hash, typed), matches);
    }

    void emptyOrBrokenHashMatchesNothing_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::newRow("empty") << "";
        QTest::newRow("the text itself") << "Secret1";
        // Thirty characters keep the scheme prefix but lose the rest, so a hash that merely looks
        // right on its face must still fail.
        QTest::newRow("cut short") << PasswordStore::Hash(QStringLiteral("Secret1")).left(30);
        QTest::newRow("too long") << QString(500, u'$');
    }
    void emptyOrBrokenHashMatchesNothing()
    {
        QFETCH(QString, hash);
        // The empty and blank inputs make sure an empty hash does not match an empty password.
        for (const char *typed : {"", " ", "Secret1"})
            QVERIFY(!PasswordStore::Matches(hash, QString::fromLatin1(typed)));
    }

    void saltedAfresh()
    {
        const QString secret = QStringLiteral("Secret1");
        // Two hashes of one secret differ, so Matches has to verify a password against the hash
        // rather than compare strings.
        QVERIFY(PasswordStore::Hash(secret) != PasswordStore::Hash(secret));
    }

    void legacyPasswordIsHashedAndRemoved()
    {
        test::SettingsFiles files;
        const QString secret = QStringLiteral("Plain0ld");
        // The legacy value is quoted with blanks around it, and the unrelated City key must
        // survive the rewrite.
        test::SettingsFiles::write(files.machinePath(), "[Exec]\nPassWord=\" Plain0ld \"\nCity=kept\n");
        SettingsStore store(files.files());
        // Returns true when a legacy key was found and dealt with.
        QVERIFY(PasswordStore::MigrateLegacyPassword(store));
        // The value is read back through the store, and the blanks in the legacy value must not
        // spoil the match.
        const QString hash = store.GetAppSetting(QStringLiteral("Exec"), QStringLiteral("PassWordHash"), {});
        QVERIFY(PasswordStore::Matches(hash, secret));
        QVERIFY(!store.contains(SettingsStore::Scope::Machine, QStringLiteral("Exec"),
                                QStringLiteral("PassWord")));
        // On disk at once, without a trace of the clear text.
        const QByteArray file = test::readFile(files.machinePath());
        QVERIFY(file.contains("PassWordHash"));
        QVERIFY(!file.contains("PassWord="));
        QVERIFY(!holdsTrace(file, secret));
        QVERIFY(file.contains("kept"));
        // A second start finds nothing left to do.
        QVERIFY(!PasswordStore::MigrateLegacyPassword(store));
    }

    // When both keys exist, the stored hash wins and the stale clear text is only deleted.
    void legacyPasswordNeverReplacesAHash()
    {
        test::SettingsFiles files;
        const QString current = PasswordStore::Hash(QStringLiteral("Current1"));
        test::SettingsFiles::write(files.machinePath(),
                                   "[Exec]\nPassWord=Stale1\nPassWordHash=" + current.toLatin1() + "\n");
        SettingsStore store(files.files());
        // True even though no hash was written, because the legacy key was still removed.
        QVERIFY(PasswordStore::MigrateLegacyPassword(store));
        QCOMPARE(store.GetAppSetting(QStringLiteral("Exec"), QStringLiteral("PassWordHash"), {}), current);
        // The stale clear text must not be left in the file in any form that holdsTrace looks for.
        QVERIFY(!holdsTrace(test::readFile(files.machinePath()), QStringLiteral("Stale1")));
    }

    void emptyLegacyPasswordSetsNone()
    {
        test::SettingsFiles files;
        // A password of blanks alone counts as no password.
        test::SettingsFiles::write(files.machinePath(), "[Exec]\nPassWord=\"  \"\n");
        SettingsStore store(files.files());
        QVERIFY(PasswordStore::MigrateLegacyPassword(store));
        // No PassWordHash key is created for a password that is empty after trimming.
        QVERIFY(store.GetAppSetting(QStringLiteral("Exec"), QStringLiteral("PassWordHash"), {}).isEmpty());
        QVERIFY(!test::readFile(files.machinePath()).contains("PassWord="));
    }

    void administratorSecrets()
    {
        test::SettingsFiles files;
        SettingsStore store(files.files());
        // With fresh settings files, neither secret has a hash yet, so both getters return empty
        // strings.
        QVERIFY(PasswordStore::MasterPasswordHash(store).isEmpty());
        QVERIFY(PasswordStore::AccessCodeHash(store).isEmpty());

        PasswordStore::SetMasterPassword(store, QStringLiteral("Master9"));
        PasswordStore::SetAccessCode(store, QStringLiteral("Demo7"));
        const QByteArray file = test::readFile(files.machinePath());
        QVERIFY(!holdsTrace(file, QStringLiteral("Master9")));
        QVERIFY(!holdsTrace(file, QStringLiteral("Demo7")));
        // A second store reads the files anew, which proves that the hashes reached the disk and
        // were not only kept in memory.
        SettingsStore reread(files.files());
        QVERIFY(PasswordStore::Matches(PasswordStore::MasterPasswordHash(reread), QStringLiteral("Master9")));
        QVERIFY(PasswordStore::Matches(PasswordStore::AccessCodeHash(reread), QStringLiteral("Demo7")));

        // An empty text takes the secret away again.
        PasswordStore::SetAccessCode(store, QStringLiteral("  "));
        // The blank code is empty after trimming, so the key is removed instead of being given a
        // hash of nothing.
        QVERIFY(PasswordStore::AccessCodeHash(SettingsStore(files.files())).isEmpty());
        QVERIFY(!test::readFile(files.machinePath()).contains("AccessCodeHash"));
    }

private:
    // Hash made at the default cost in initTestCase, before the cost is lowered.
    QString m_defaultHash;
};

QTEST_GUILESS_MAIN(tst_PasswordStore)
#include "tst_PasswordStore.moc"
