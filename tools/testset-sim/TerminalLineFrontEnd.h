#pragma once

#include "ByteWindow.h"
#include "LineAssembler.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace vesk::sim {

class PseudoTerminal;
class SimTestSet;

// The simulated test set straight on a serial line, on a pseudo-terminal: each
// line ending in CR LF is one program message, and the answer goes back as a
// line ending in CR LF (the direct serial link opens the terminal side).
class TerminalLineFrontEnd : public QObject {
    Q_OBJECT

public:
    explicit TerminalLineFrontEnd(SimTestSet &testSet, QObject *parent = nullptr);
    ~TerminalLineFrontEnd() override;

    bool start(QString *error = nullptr);
    // Closes the test set's side, as if the line were unplugged.
    void stop();
    QString terminalPath() const;
    // Whether a client holds the terminal side open, as far as the front end has seen.
    bool hasClient() const;

    // The bytes received, in order (a window of the latest ones).
    const QByteArray &rawReceived() const { return m_raw.bytes(); }
    void clearRawReceived() { m_raw.clear(); }

    // Sends bytes that no command asked for (a line the test set reports on
    // its own, or a part of one).
    void sendRaw(const QByteArray &bytes);

private:
    void onReceived(const QByteArray &bytes);
    void sendBack(const QByteArray &bytes);
    // A client opened the line anew: nothing meant for the one before reaches it.
    void onClientOpened();

    SimTestSet &m_testSet;
    PseudoTerminal *m_terminal;
    ByteWindow m_raw;
    LineAssembler m_lines{QByteArrayLiteral("\r\n")};
    quint64 m_generation = 0; // a new client cancels late answers under way
};

} // namespace vesk::sim
