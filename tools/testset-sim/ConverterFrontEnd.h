#pragma once

#include "ByteWindow.h"
#include "LineAssembler.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

namespace vesk::sim {

class PseudoTerminal;
class SimTestSet;

// The serial-to-bus converter in front of the simulated test set, on a
// pseudo-terminal: it reads the converter's CR-terminated frames ("OA;aa;cmd",
// "EN;aa", "C;aa", "SQ", the set-up frames), passes command lines to the test
// set when aa is its bus address, and sends the answers back as lines ending
// in CR.
class ConverterFrontEnd : public QObject {
    Q_OBJECT

public:
    ConverterFrontEnd(SimTestSet &testSet, qint16 address = 14, QObject *parent = nullptr);
    ~ConverterFrontEnd() override;

    bool start(QString *error = nullptr);
    // Closes the converter's end, as when the converter is unplugged.
    void stop();
    QString terminalPath() const;

    qint16 address() const { return m_address; }
    void setAddress(qint16 address) { m_address = address; }

    // The bytes received, in order (the opening sequence byte for byte; a
    // window of the latest ones).
    const QByteArray &rawReceived() const { return m_raw.bytes(); }
    void clearRawReceived() { m_raw.clear(); }
    // The converter's set-up frames seen ("EC;0", "H;1", ...), in order (the
    // latest ones).
    const QStringList &setupFrames() const { return m_setup; }
    // Whether the auto-baud character arrived since the start.
    bool baudLearned() const { return m_baudLearned; }

private:
    void onReceived(const QByteArray &bytes);
    void handleFrame(const QByteArray &frame);
    void sendBack(const QByteArray &bytes);
    bool isMine(const QByteArray &addressText) const;
    // A client opened the port anew: nothing meant for the one before reaches it.
    void onClientOpened();

    SimTestSet &m_testSet;
    PseudoTerminal *m_terminal;
    qint16 m_address;
    ByteWindow m_raw;
    LineAssembler m_frames{QByteArrayLiteral("\r")};
    QString m_answer; // what the instrument has ready for "EN"
    bool m_hasAnswer = false;
    bool m_baudLearned = false;
    QStringList m_setup;
    quint64 m_generation = 0; // a break, clear or new client cancels late answers under way
};

} // namespace vesk::sim
