#include "AdminSecrets.h"

#include "Orvel/testprogram/data/PasswordStore.h"
#include "common/AppError.h"

#include <QTextStream>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace vesk {

namespace {

// The terminal as it was before the echo went off, for a signal that ends
// the program while a secret is read: the shell must not be left without echo.
struct termios g_savedTerminal;
volatile sig_atomic_t g_quietFd = -1;
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreTerminalAndEnd(int signal)
{
    if (g_quietFd >= 0)
        ::tcsetattr(g_quietFd, TCSANOW, &g_savedTerminal);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

// Turns the terminal's echo off for its lifetime; nothing on a descriptor
// that is no terminal.
class EchoOff {
public:
    explicit EchoOff(int fd)
    {
        if (fd < 0 || !::isatty(fd) || ::tcgetattr(fd, &g_savedTerminal) != 0)
            return;
        struct sigaction restore {};
        restore.sa_handler = restoreTerminalAndEnd;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
            ::sigaction(EndingSignals[i], nullptr, &m_previous[i]);
            // A signal the program was told to ignore (nohup) stays ignored.
            if (m_previous[i].sa_handler != SIG_IGN)
                ::sigaction(EndingSignals[i], &restore, nullptr);
        }
        struct termios quiet = g_savedTerminal;
        // The line break still shows, so the next output starts on a new line.
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK);
        quiet.c_lflag |= ECHONL;
        g_quietFd = fd;
        if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) {
            g_quietFd = -1;
            restoreSignals();
            return;
        }
        m_fd = fd;
    }
    ~EchoOff()
    {
        if (m_fd < 0)
            return;
        ::tcsetattr(m_fd, TCSANOW, &g_savedTerminal);
        g_quietFd = -1;
        restoreSignals();
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    void restoreSignals()
    {
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
            ::sigaction(EndingSignals[i], &m_previous[i], nullptr);
    }

    int m_fd = -1;
    struct sigaction m_previous[std::size(EndingSignals)]{};
};

} // namespace

std::optional<QString> AdminSecrets::readSecret(QTextStream &in, int inputFd)
{
    const EchoOff quiet(inputFd);
    QString line;
    if (!in.readLineInto(&line))
        return std::nullopt;
    return line;
}

QString AdminSecrets::inputProblem(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1)
        return QStringLiteral("is closed");
    if ((flags & O_ACCMODE) == O_WRONLY)
        return QStringLiteral("is open only for writing");
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        return QStringLiteral("is a folder");
    return {};
}

int AdminSecrets::run(const QStringList &arguments, const SettingsStore::Files &files, QTextStream &in,
                      QTextStream &out, QTextStream &err, int inputFd, const QString &unreadableInput)
{
    const bool master = arguments.contains(QLatin1String(MasterPasswordOption));
    const bool accessCode = arguments.contains(QLatin1String(AccessCodeOption));
    if (master == accessCode) {
        err << "Give either " << MasterPasswordOption << " or " << AccessCodeOption << ".\n";
        return 2;
    }
    const QString what = master ? QStringLiteral("master password") : QStringLiteral("access code");
    if (!unreadableInput.isEmpty()) {
        err << "The standard input " << unreadableInput << ", so no " << what << " can be read: the " << what
            << " is not changed.\n";
        return 1;
    }
    out << "Type the " << what << " and press Enter (an empty line removes it): " << Qt::flush;
    const std::optional<QString> read = readSecret(in, inputFd);
    // A closed input is no answer: only an empty line, typed on purpose,
    // removes the secret.
    if (!read) {
        out << "\n" << Qt::flush;
        err << "No line was read before the input ended: the " << what << " is not changed.\n";
        return 1;
    }
    const QString &secret = *read;
    // Blanks around a secret are not part of it, so a line of only blanks
    // would remove the secret: only an empty line, unmistakable, does that.
    if (!secret.isEmpty() && PasswordStore::trimmed(secret).isEmpty()) {
        out << "\n" << Qt::flush;
        err << "A line of only blanks is no " << what << ": the " << what
            << " is not changed (an empty line removes it).\n";
        return 1;
    }
    try {
        SettingsStore store(files);
        if (master)
            PasswordStore::SetMasterPassword(store, secret);
        else
            PasswordStore::SetAccessCode(store, secret);
    } catch (const AppError &e) {
        out << "\n" << Qt::flush;
        err << "The " << what << " was not stored: " << e.description() << "\n";
        return 1;
    }
    out << "\nThe " << what << (secret.isEmpty() ? " is removed" : " is stored") << " in " << files.machine
        << ".\n";
    return 0;
}

} // namespace vesk
