#include "tests/Orvel/testprogram/data/SettingsFixture.h"

#include "Orvel/testprogram/data/PasswordStore.h"
#include "Orvel/testprogram/ui/AdminSecrets.h"

#include <QTest>
#include <QTextStream>

using namespace vesk;

namespace {

int run(const test::SettingsFiles &files, const QStringList &arguments, QByteArray input,
        QString *shown = nullptr)
{
    QTextStream in(&input, QIODevice::ReadOnly);
    QString output;
    QTextStream out(&output);
    const int code =
        AdminSecrets::run(QStringList{QStringLiteral("vesk")} + arguments, files.files(), in, out);
    out.flush();
    if (shown)
        *shown = output;
    return code;
}

} // namespace

class tst_AdminSecrets : public QObject {
    Q_OBJECT
private slots:
    void setsAndRemovesTheSecrets()
    {
        test::SettingsFiles files;
        QString shown;
        QCOMPARE(run(files, {"--set-master-password"}, "Master 9\n", &shown), 0);
        QVERIFY(!shown.contains(QLatin1String("Master 9")));
        QCOMPARE(run(files, {"--set-access-code"}, " Demo7\n"), 0);
        {
            SettingsStore store(files.files());
            QVERIFY(
                PasswordStore::Matches(PasswordStore::MasterPasswordHash(store), QStringLiteral("Master 9")));
            QVERIFY(PasswordStore::Matches(PasswordStore::AccessCodeHash(store), QStringLiteral("Demo7")));
        }
        QFile ini(files.machinePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray content = ini.readAll();
        QVERIFY(!content.contains("Master 9") && !content.contains("Demo7"));

        // An empty line (or no input at all) takes the secret away.
        QCOMPARE(run(files, {"--set-master-password"}, "\n"), 0);
        QCOMPARE(run(files, {"--set-access-code"}, ""), 0);
        SettingsStore store(files.files());
        QVERIFY(PasswordStore::MasterPasswordHash(store).isEmpty());
        QVERIFY(PasswordStore::AccessCodeHash(store).isEmpty());
    }

    void asksForOneCommandAtATime()
    {
        test::SettingsFiles files;
        QVERIFY(!AdminSecrets::isAsked({"vesk"}));
        QVERIFY(AdminSecrets::isAsked({"vesk", "--set-access-code"}));
        QCOMPARE(run(files, {"--set-master-password", "--set-access-code"}, "x\n"), 2);
        QVERIFY(!QFile::exists(files.machinePath()));
    }
};

QTEST_GUILESS_MAIN(tst_AdminSecrets)
#include "tst_AdminSecrets.moc"
