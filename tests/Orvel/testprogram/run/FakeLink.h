#pragma once

#include "ExecGeneral/LinkCommon/LinkControl.h"
#include "ExecGeneral/LinkCommon/LinkDebugLog.h"

#include <QQueue>
#include <QStringList>
#include <optional>

namespace vesk::test {

// A link whose instrument is a script: each query takes the next answer
// (none: the query times out), a command can be made to time out, and every
// call is logged with the time-out in force ("send:CMD@10").
class FakeLink : public LinkControl {
    Q_OBJECT

public:
    FakeLink() : LinkControl(sharedLog()) {}

    static LinkDebugLog &sharedLog()
    {
        static LinkDebugLog log(QStringLiteral("frmFake"), QStringLiteral("Fake Debug Information"));
        return log;
    }

    bool openSucceeds = true;
    QQueue<std::optional<QString>> answers;
    QStringList timeOutCommands;
    // Every send and clear fails with this text, as on a line that went away
    // (none when empty).
    QString failure;
    QStringList calls;
    int opens = 0;
    int closes = 0;

    void raiseError(const QString &message) { emit Error(message); }

protected:
    bool openTransport() override
    {
        ++opens;
        calls << QStringLiteral("open");
        if (!openSucceeds)
            return false;
        setPortOpened(true);
        return true;
    }
    void closeTransport() override
    {
        ++closes;
        calls << QStringLiteral("close");
    }
    void sendLine(const QString &command) override
    {
        calls << QStringLiteral("send:%1@%2").arg(command).arg(TimeoutValue());
        if (!failure.isEmpty()) {
            setPendingError(-1, failure);
            return;
        }
        clearPendingError();
        if (timeOutCommands.contains(command))
            RaiseTimeout();
    }
    QString queryLine(const QString &command) override
    {
        calls << QStringLiteral("query:%1@%2").arg(command).arg(TimeoutValue());
        const std::optional<QString> answer =
            answers.isEmpty() ? std::optional<QString>(QStringLiteral("0")) : answers.dequeue();
        if (!answer) {
            RaiseTimeout();
            return QString();
        }
        return *answer;
    }
    void clearDevice() override
    {
        calls << QStringLiteral("clear");
        if (failure.isEmpty())
            clearPendingError();
        else
            setPendingError(-1, failure);
    }
    void recoverFromTimeout() override {}
};

} // namespace vesk::test
