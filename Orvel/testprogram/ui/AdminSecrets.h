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
// settings. Blanks around the secret are not part of it. An empty line
// removes the secret; a line of only blanks is refused (it holds no secret,
// and is not the empty line that removes one); the end of the input without
// a line (an empty input, Ctrl+D at the prompt) changes nothing, nor does an
// input that is closed or cannot be read.
class AdminSecrets {
public:
    static constexpr const char *MasterPasswordOption = "--set-master-password";
    static constexpr const char *AccessCodeOption = "--set-access-code";

    // Why the descriptor cannot give a secret (closed, open only for
    // writing, a folder); empty when it can be read. The program asks it of
    // its standard input before its application object exists: that object
    // opens descriptors of its own, and with the input closed one of them
    // would take number 0 and its bytes would be read as the secret.
    static QString inputProblem(int fd);

    // Runs the command the arguments name; the exit code of the program.
    // The prompt and the outcome go to `out`; every refusal (nothing
    // changed) goes to `err`, so it is seen also where the output is thrown
    // away. inputFd is the descriptor `in` reads (-1 when it reads no
    // descriptor); unreadableInput is what inputProblem() said of it, and
    // when it says anything nothing is read and nothing changes.
    static int run(const QStringList &arguments, const SettingsStore::Files &files, QTextStream &in,
                   QTextStream &out, QTextStream &err, int inputFd = -1, const QString &unreadableInput = {});

    // One line from `in`; nothing when the input ends before a line. When
    // inputFd is a terminal, what is typed is not shown while it is read
    // (only the line break is), and the terminal is put back as it was
    // afterwards, also when the program is interrupted then; from a pipe or a
    // file the line is read as it comes.
    static std::optional<QString> readSecret(QTextStream &in, int inputFd);
};

} // namespace vesk
