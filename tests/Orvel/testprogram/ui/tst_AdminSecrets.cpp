#include "tests/Orvel/testprogram/data/SettingsFixture.h"

#include "Orvel/testprogram/data/PasswordStore.h"
#include "Orvel/testprogram/ui/AdminSecrets.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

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

    // From a pipe (a script, another program) the line is read as it comes.
    void readsASecretFromAPipe()
    {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        const QByteArray typed = "Piped 7\n";
        QCOMPARE(::write(ends[1], typed.constData(), size_t(typed.size())), ssize_t(typed.size()));
        ::close(ends[1]);
        QCOMPARE(readAsTheProgramDoes(ends[0]), QStringLiteral("Piped 7"));
        ::close(ends[0]);
    }

    // On a terminal nothing typed is shown, and the terminal is as it was after.
    void aTerminalDoesNotShowTheSecret()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            QSKIP("this machine gives no pseudo-terminal");
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        struct termios before {};
        QCOMPARE(::tcgetattr(terminal, &before), 0);
        QVERIFY(before.c_lflag & ECHO);

        // A person types once the echo is off, after the prompt; given up
        // after 30 s, so a reader that never switches it off still gets a line.
        bool wentQuiet = false;
        std::thread person([&] {
            const QDeadlineTimer deadline(30000);
            struct termios now {};
            while (!deadline.hasExpired() &&
                   !(wentQuiet = ::tcgetattr(terminal, &now) == 0 && !(now.c_lflag & ECHO)))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const QByteArray typed = "Hidden 9\n";
            [[maybe_unused]] const ssize_t written = ::write(master, typed.constData(), size_t(typed.size()));
        });
        const QString secret = readAsTheProgramDoes(terminal);
        person.join();
        QVERIFY2(wentQuiet, "the echo was not switched off within 30 s");
        QCOMPARE(secret, QStringLiteral("Hidden 9"));

        // What the terminal showed: the line break only.
        QByteArray shown;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        char buffer[256];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        QVERIFY2(!shown.contains("Hidden"), shown.constData());
        QVERIFY(shown.contains("\n"));
        struct termios after {};
        QCOMPARE(::tcgetattr(terminal, &after), 0);
        QCOMPARE(after.c_lflag, before.c_lflag);
        ::close(terminal);
        ::close(master);
    }

private:
    // The program reads the standard input as a C stream, as here.
    static QString readAsTheProgramDoes(int fd)
    {
        FILE *stream = ::fdopen(::dup(fd), "r");
        if (!stream)
            return QStringLiteral("(no stream)");
        QString line;
        {
            QTextStream in(stream);
            line = AdminSecrets::readSecret(in, fd);
        }
        std::fclose(stream);
        return line;
    }
};

QTEST_GUILESS_MAIN(tst_AdminSecrets)
#include "tst_AdminSecrets.moc"
