#include "tests/Orvel/testprogram/data/SettingsFixture.h"

#include "Orvel/testprogram/data/PasswordStore.h"
#include "Orvel/testprogram/ui/AdminSecrets.h"
#include "tests/common/PeerTiming.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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

// Runs a secret command in this process: `shown` gets its output, `refused`
// its error output.
int run(const test::SettingsFiles &files, const QStringList &arguments, QByteArray input,
        QString *shown = nullptr, QString *refused = nullptr)
{
    QTextStream in(&input, QIODevice::ReadOnly);
    QString output;
    QString errors;
    QTextStream out(&output);
    QTextStream err(&errors);
    const int code =
        AdminSecrets::run(QStringList{QStringLiteral("vesk")} + arguments, files.files(), in, out, err);
    out.flush();
    err.flush();
    if (shown)
        *shown = output;
    if (refused)
        *refused = errors;
    return code;
}

// The two secrets as a test sets them up before it tries to change them.
const QString MasterBefore = QStringLiteral("Master 9");
const QString AccessCodeBefore = QStringLiteral("Demo7");

void setBothSecrets(const test::SettingsFiles &files)
{
    QCOMPARE(run(files, {"--set-master-password"}, MasterBefore.toUtf8() + "\n"), 0);
    QCOMPARE(run(files, {"--set-access-code"}, AccessCodeBefore.toUtf8() + "\n"), 0);
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program to its end; false (the program killed) when it does not
// end within the peer's waiting time.
bool runsToItsEnd(QProcess &program, const QStringList &arguments)
{
    program.start(QStringLiteral(VESK_PROGRAM_PATH), arguments);
    if (!program.waitForStarted(test::PeerWaitMs))
        return false;
    // Nothing is written: a program that reads a pipe for its input finds it closed.
    program.closeWriteChannel();
    if (program.waitForFinished(test::PeerWaitMs))
        return true;
    program.kill();
    program.waitForFinished(test::PeerWaitMs);
    return false;
}

// Takes the display away from the program: one that made its application
// object (and so could make a window) fails at once.
void withoutADisplay(QProcess &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
}

// What the program did with its arguments, run without a display and with
// an empty input.
struct Ended {
    bool inTime = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString shown;  // its output
    QString errors; // its error output
};

Ended runWithoutADisplay(const QStringList &arguments)
{
    QProcess program;
    withoutADisplay(program);
    program.setStandardInputFile(QProcess::nullDevice());
    Ended ended;
    ended.inTime = runsToItsEnd(program, arguments);
    ended.status = program.exitStatus();
    ended.code = program.exitCode();
    ended.shown = QString::fromLocal8Bit(program.readAllStandardOutput());
    ended.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return ended;
}

// The program's standard input as a test hands it over.
enum class Input {
    NullDevice, // </dev/null
    PipeClosed, // a pipe closed before a line
    Closed,     // <&-: no descriptor 0 at all
    WriteOnly,  // 0>/dev/null: descriptor 0 open only for writing
};

// A descriptor asked whether it can give a secret.
enum class Descriptor {
    Closed, // a number that was open a moment ago and is closed now
    PipeWritingEnd,
    WriteOnlyFile,
    Folder,
    PipeReadingEnd,
    NullDevice, // /dev/null for reading
};

} // namespace

Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Descriptor)

class tst_AdminSecrets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PasswordStore::setHashCost(PasswordStore::HashCost::Least); }

    void setsTheSecretsAsHashes()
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
        const QByteArray content = fileContent(files.machinePath());
        QVERIFY(!content.isEmpty());
        QVERIFY(!content.contains("Master 9") && !content.contains("Demo7"));
    }

    // An empty line removes a secret; a line of only blanks holds none and is
    // no empty line either, so it is refused; an input that ends before any
    // line (closed, empty, Ctrl+D) is no answer and changes nothing.
    void whatTheInputDoesToASecret_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("storedAfter"); // null: removed; "before": unchanged
        const QString unchanged = QStringLiteral("before");
        for (const char *option : {"--set-master-password", "--set-access-code"}) {
            const QString name = QString::fromLatin1(option);
            QTest::addRow("%s: input closed at once", option) << name << QByteArray() << 1 << unchanged;
            QTest::addRow("%s: empty line", option) << name << QByteArray("\n") << 0 << QString();
            QTest::addRow("%s: blanks only", option) << name << QByteArray("  \n") << 1 << unchanged;
            QTest::addRow("%s: blanks around a secret", option)
                << name << QByteArray("  New 6 \n") << 0 << QStringLiteral("New 6");
            QTest::addRow("%s: last line without a break", option)
                << name << QByteArray("New 5") << 0 << QStringLiteral("New 5");
        }
    }
    void whatTheInputDoesToASecret()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, storedAfter);
        test::SettingsFiles files;
        setBothSecrets(files);
        const QByteArray before = fileContent(files.machinePath());

        QString shown;
        QString refused;
        QCOMPARE(run(files, {option}, input, &shown, &refused), exitCode);
        const bool master = option == QLatin1String(AdminSecrets::MasterPasswordOption);
        SettingsStore store(files.files());
        const QString hash =
            master ? PasswordStore::MasterPasswordHash(store) : PasswordStore::AccessCodeHash(store);
        if (storedAfter == QLatin1String("before")) {
            QVERIFY2(refused.contains(QLatin1String("not changed")), qPrintable(refused));
            QVERIFY2(!shown.contains(QLatin1String("removed")), qPrintable(shown));
            QCOMPARE(fileContent(files.machinePath()), before);
            QVERIFY(PasswordStore::Matches(hash, master ? MasterBefore : AccessCodeBefore));
        } else if (storedAfter.isNull()) {
            QVERIFY2(shown.contains(QLatin1String("is removed")), qPrintable(shown));
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
            QVERIFY(hash.isEmpty());
        } else {
            QVERIFY(PasswordStore::Matches(hash, storedAfter));
        }
        // The other secret is never touched.
        const QString other =
            master ? PasswordStore::AccessCodeHash(store) : PasswordStore::MasterPasswordHash(store);
        QVERIFY(PasswordStore::Matches(other, master ? AccessCodeBefore : MasterBefore));
    }

    // The program itself, its standard input at its end (`</dev/null`, or a
    // pipe closed before a line), closed (`<&-`) or open only for writing:
    // nothing is read from anything else, nothing changes and the exit code
    // says so.
    void theProgramKeepsTheSecretAtEndOfInput_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<Input>("input");
        for (const char *option : {"--set-master-password", "--set-access-code"}) {
            QTest::addRow("%s </dev/null", option) << QString::fromLatin1(option) << Input::NullDevice;
            QTest::addRow("%s, pipe closed", option) << QString::fromLatin1(option) << Input::PipeClosed;
            QTest::addRow("%s <&-", option) << QString::fromLatin1(option) << Input::Closed;
            QTest::addRow("%s 0>/dev/null", option) << QString::fromLatin1(option) << Input::WriteOnly;
        }
    }
    void theProgramKeepsTheSecretAtEndOfInput()
    {
        QFETCH(QString, option);
        QFETCH(Input, input);
        test::SettingsFiles files; // the program finds its settings through the environment
        setBothSecrets(files);
        const QByteArray before = fileContent(files.machinePath());

        QProcess program;
        switch (input) {
        case Input::NullDevice: program.setStandardInputFile(QProcess::nullDevice()); break;
        case Input::PipeClosed: break;
        // Done in the child once its channels are set up, just before the program starts.
        case Input::Closed: program.setChildProcessModifier([] { ::close(STDIN_FILENO); }); break;
        case Input::WriteOnly:
            program.setChildProcessModifier([] {
                const int writeOnly = ::open("/dev/null", O_WRONLY);
                if (writeOnly > STDIN_FILENO) {
                    ::dup2(writeOnly, STDIN_FILENO);
                    ::close(writeOnly);
                }
            });
            break;
        }
        QVERIFY2(runsToItsEnd(program, {option}), "the program did not end within the peer's waiting time");
        // The reason goes to the error output: it is seen where the output
        // is thrown away (`>/dev/null`).
        const QString told = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 1, qPrintable(told + program.readAllStandardOutput()));
        QVERIFY2(told.contains(QLatin1String("not changed")), qPrintable(told));
        QCOMPARE(fileContent(files.machinePath()), before);
    }

    // Whether a descriptor can give a secret, asked before anything could
    // take the number of a closed one.
    void tellsAnInputThatCannotBeRead_data()
    {
        QTest::addColumn<Descriptor>("descriptor");
        QTest::addColumn<bool>("readable");
        QTest::newRow("closed") << Descriptor::Closed << false;
        QTest::newRow("a pipe's writing end") << Descriptor::PipeWritingEnd << false;
        QTest::newRow("a file open only for writing") << Descriptor::WriteOnlyFile << false;
        QTest::newRow("a folder") << Descriptor::Folder << false;
        QTest::newRow("a pipe's reading end") << Descriptor::PipeReadingEnd << true;
        QTest::newRow("/dev/null for reading") << Descriptor::NullDevice << true;
    }
    void tellsAnInputThatCannotBeRead()
    {
        QFETCH(Descriptor, descriptor);
        QFETCH(bool, readable);
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        const QTemporaryDir folder;
        int fd = -1;
        switch (descriptor) {
        case Descriptor::Closed:
            fd = ::dup(ends[0]);
            ::close(fd);
            break;
        case Descriptor::PipeWritingEnd: fd = ::dup(ends[1]); break;
        case Descriptor::WriteOnlyFile:
            fd = ::open(qPrintable(folder.filePath(QStringLiteral("out"))), O_WRONLY | O_CREAT, 0600);
            break;
        case Descriptor::Folder: fd = ::open(qPrintable(folder.path()), O_RDONLY | O_DIRECTORY); break;
        case Descriptor::PipeReadingEnd: fd = ::dup(ends[0]); break;
        case Descriptor::NullDevice: fd = ::open("/dev/null", O_RDONLY); break;
        }
        QVERIFY(fd >= 0);
        const QString problem = AdminSecrets::inputProblem(fd);
        if (descriptor != Descriptor::Closed)
            ::close(fd);
        ::close(ends[0]);
        ::close(ends[1]);
        QVERIFY2(problem.isEmpty() == readable, qPrintable(problem));
    }

    // The help lists the options and ends: no window, and so no display is
    // needed (the display is taken away: a program that made its window would
    // fail here), and no command runs beside it.
    void theHelpListsTheOptionsWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        QTest::newRow("beside a secret command") << QStringList{"--set-master-password", "--help"};
    }
    void theHelpListsTheOptionsWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        test::SettingsFiles files;
        const Ended ended = runWithoutADisplay(arguments);
        QVERIFY2(ended.inTime, "the program did not end within the peer's waiting time");
        QCOMPARE(ended.status, QProcess::NormalExit);
        QVERIFY2(ended.code == 0, qPrintable(ended.shown + ended.errors));
        for (const char *option : {"--set-master-password", "--set-access-code", "-h, --help"})
            QVERIFY2(ended.shown.contains(QLatin1String(option)), qPrintable(ended.shown));
        QVERIFY2(ended.shown.startsWith(QLatin1String("Usage: vesk")), qPrintable(ended.shown));
        QVERIFY(!QFile::exists(files.machinePath()));
    }

    // An option or argument the program does not know ends it before its
    // application object exists (no display is needed to be told, and none
    // is opened), with a message naming it on the error output; no secret
    // command runs beside it.
    void refusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        QTest::newRow("an unknown option") << QStringList{"--bogus"} << "unknown option '--bogus'";
        QTest::newRow("a mistyped secret command")
            << QStringList{"--set-master-pasword"} << "unknown option '--set-master-pasword'";
        QTest::newRow("an argument") << QStringList{"results.mdb"} << "unexpected argument 'results.mdb'";
        QTest::newRow("an empty argument") << QStringList{""} << "unexpected argument ''";
        QTest::newRow("an empty argument beside a secret command")
            << QStringList{"--set-access-code", ""} << "unexpected argument ''";
        QTest::newRow("-sync, which Qt 6 does not take") << QStringList{"-sync"} << "unknown option '-sync'";
        QTest::newRow("beside a secret command")
            << QStringList{"--set-access-code", "-x"} << "unknown option '-x'";
        QTest::newRow("after a Qt option and its value")
            << QStringList{"-platform", "offscreen", "--bogus"} << "unknown option '--bogus'";
    }
    void refusesWhatItDoesNotKnow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        test::SettingsFiles files;
        const Ended ended = runWithoutADisplay(arguments);
        QVERIFY2(ended.inTime, "the program did not end within the peer's waiting time");
        QCOMPARE(ended.status, QProcess::NormalExit);
        QVERIFY2(ended.code != 0, qPrintable(ended.errors));
        QVERIFY2(ended.errors.contains(told), qPrintable(ended.errors));
        QVERIFY2(ended.errors.contains(QLatin1String("--help")), qPrintable(ended.errors));
        QCOMPARE(ended.shown, QString());
        QVERIFY(!QFile::exists(files.machinePath()));
    }

    // Qt's own options are Qt's: given beside a command, they reach the
    // application object (the display is taken away, so only a platform
    // given on the command line lets the program start) and the command runs.
    void takesQtsOwnOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-platform") << QStringList{"-platform", "offscreen", "--set-access-code"};
        QTest::newRow("--platform, -style, -reverse")
            << QStringList{"--set-access-code", "--platform", "offscreen", "-style", "fusion", "-reverse"};
        QTest::newRow("-style=, -qwindowtitle") << QStringList{
            "-platform", "offscreen", "-style=fusion", "-qwindowtitle", "Counter 2", "--set-access-code"};
        QTest::newRow("-qmljsdebugger and its value")
            << QStringList{"-platform", "offscreen", "-qmljsdebugger", "port:1234", "--set-access-code"};
    }
    void takesQtsOwnOptions()
    {
        QFETCH(QStringList, arguments);
        test::SettingsFiles files;
        QProcess program;
        withoutADisplay(program);
        program.start(QStringLiteral(VESK_PROGRAM_PATH), arguments);
        QVERIFY(program.waitForStarted(test::PeerWaitMs));
        program.write("Code 3\n");
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(test::PeerWaitMs));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(errors));
        SettingsStore store(files.files());
        QVERIFY(PasswordStore::Matches(PasswordStore::AccessCodeHash(store), QStringLiteral("Code 3")));
    }

    void asksForOneCommandAtATime()
    {
        test::SettingsFiles files;
        QString refused;
        QCOMPARE(run(files, {"--set-master-password", "--set-access-code"}, "x\n", nullptr, &refused), 2);
        QVERIFY2(refused.startsWith(QLatin1String("Give either")), qPrintable(refused));
        QVERIFY(!QFile::exists(files.machinePath()));
    }

    // From a pipe (a script, another program) the line is read as it comes;
    // a pipe closed before a line gives none.
    void readsASecretFromAPipe_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("lineRead");
        QTest::addColumn<QString>("line");
        QTest::newRow("a line") << QByteArray("Piped 7\n") << true << QStringLiteral("Piped 7");
        QTest::newRow("an empty line") << QByteArray("\n") << true << QString();
        QTest::newRow("closed without a line") << QByteArray() << false << QString();
    }
    void readsASecretFromAPipe()
    {
        QFETCH(QByteArray, written);
        QFETCH(bool, lineRead);
        QFETCH(QString, line);
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        QCOMPARE(::write(ends[1], written.constData(), size_t(written.size())), ssize_t(written.size()));
        ::close(ends[1]);
        const std::optional<QString> read = readAsTheProgramDoes(ends[0]);
        ::close(ends[0]);
        QCOMPARE(read.has_value(), lineRead);
        if (lineRead)
            QCOMPARE(*read, line);
    }

    // On a terminal nothing typed is shown, and the terminal is as it was
    // after; Ctrl+D at the prompt ends the input without a line.
    void aTerminalDoesNotShowTheSecret_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("lineRead");
        QTest::newRow("a line") << QByteArray("Hidden 9\n") << true;
        QTest::newRow("Ctrl+D") << QByteArray("\x04") << false;
    }
    void aTerminalDoesNotShowTheSecret()
    {
        QFETCH(QByteArray, typed);
        QFETCH(bool, lineRead);
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            QSKIP("this machine gives no pseudo-terminal");
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        struct termios before {};
        QCOMPARE(::tcgetattr(terminal, &before), 0);
        QVERIFY(before.c_lflag & ECHO);
        QCOMPARE(before.c_cc[VEOF], cc_t(0x04)); // the key the row types for Ctrl+D

        // A person types once the echo is off, after the prompt; given up
        // after 30 s, so a reader that never switches it off still gets its input.
        bool wentQuiet = false;
        std::thread person([&] {
            const QDeadlineTimer deadline(30000);
            struct termios now {};
            while (!deadline.hasExpired() &&
                   !(wentQuiet = ::tcgetattr(terminal, &now) == 0 && !(now.c_lflag & ECHO)))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            [[maybe_unused]] const ssize_t written = ::write(master, typed.constData(), size_t(typed.size()));
        });
        const std::optional<QString> secret = readAsTheProgramDoes(terminal);
        person.join();
        QVERIFY2(wentQuiet, "the echo was not switched off within 30 s");
        QCOMPARE(secret.has_value(), lineRead);
        if (lineRead)
            QCOMPARE(*secret, QStringLiteral("Hidden 9"));

        // What the terminal showed: the line break only.
        QByteArray shown;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        char buffer[256];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        QVERIFY2(!shown.contains("Hidden"), shown.constData());
        if (lineRead)
            QVERIFY(shown.contains("\n"));
        struct termios after {};
        QCOMPARE(::tcgetattr(terminal, &after), 0);
        QCOMPARE(after.c_lflag, before.c_lflag);
        ::close(terminal);
        ::close(master);
    }

private:
    // The program reads the standard input as a C stream, as here.
    static std::optional<QString> readAsTheProgramDoes(int fd)
    {
        FILE *stream = ::fdopen(::dup(fd), "r");
        if (!stream)
            return QStringLiteral("(no stream)");
        std::optional<QString> line;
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
