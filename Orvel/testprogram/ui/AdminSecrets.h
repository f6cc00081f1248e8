#pragma once

#include "Orvel/testprogram/data/SettingsStore.h"

#include <QStringList>
#include <optional>

class QTextStream;

namespace vesk {

// The administrator's way to set the station's master password and
// demonstration access code: `vesk --set-master-password` or
// `vesk --set-access-code` reads the secret as one line from the standard
// input (never from the command line, where other users could see it, and
// without showing it on a terminal) and stores its hash in the machine
// settings. An empty line removes the secret; the end of the input without a
// line (a closed or empty input, Ctrl+D at the prompt) changes nothing.
class AdminSecrets {
public:
    static constexpr const char *MasterPasswordOption = "--set-master-password";
    static constexpr const char *AccessCodeOption = "--set-access-code";

    // Whether the program's arguments ask for one of the two commands.
    static bool isAsked(const QStringList &arguments);
    // Runs the command the arguments name; the exit code of the program.
    // inputFd is the descriptor `in` reads (-1 when it reads no descriptor).
    static int run(const QStringList &arguments, const SettingsStore::Files &files, QTextStream &in,
                   QTextStream &out, int inputFd = -1);

    // One line from `in`; nothing when the input ends before a line. When
    // inputFd is a terminal, what is typed is not shown while it is read
    // (only the line break is), and the terminal is put back as it was
    // afterwards, also when the program is interrupted then; from a pipe or a
    // file the line is read as it comes.
    static std::optional<QString> readSecret(QTextStream &in, int inputFd);
};

} // namespace vesk
