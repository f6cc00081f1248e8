#pragma once

#include "ExecGeneral/LinkCommon/SerialLinkControl.h"

namespace vesk {

class LinkDebugLog;

// The direct serial link (for a test set that takes its command language
// straight on a serial port, the GSM tester W4517A): every command is a line
// ending in CR LF and every answer a line ending the same way; there is no bus
// address and no converter in between.
class Plinket : public SerialLinkControl {
    Q_OBJECT

public:
    explicit Plinket(QObject *parent = nullptr);

    // The debug log (and window "frmSerialDebug") that every Plinket shares.
    static LinkDebugLog &sharedDebugLog();

    // The serial port number (COM1 is 1).
    qint16 SerialPort() const { return portNumber(); }
    void setSerialPort(qint16 port) { setPortNumber(port); }
    // Reads the next answer line without sending a command. Without `Result`
    // the answer is the result; with it, `Result` receives the answer and the
    // result is an invalid (Empty) QVariant.
    QVariant Retrieve(QString *Result = nullptr);

    // The slices (milliseconds) in which a wait for an answer runs for a
    // TimeoutValue in seconds: TimeoutValue rounded to whole seconds (halves
    // to even), in slices of at most 50 s. A value that rounds to 0 waits its
    // own milliseconds, never "for ever".
    static QList<qint64> waitSlices(double timeoutValue);

protected:
    QString portPropertyName() const override { return QStringLiteral("SerialPort"); }
    QString controlVersion() const override { return QStringLiteral("0"); }

    bool openTransport() override;
    void sendLine(const QString &command) override;
    QString queryLine(const QString &command) override;
    void clearDevice() override;
    void recoverFromTimeout() override;

    QString doSelfTest() override;
    QString doRevisionQuery() override;
    void doEnterArray(const QString &command, QVariantList &arrayInfo) override;
    void doWaitForInterrupt(const QString &statusReg, qint32 decBits, qint32 timeoutSeconds) override;
    void doCleanupInterrupt() override;

private:
    void dropInput();
    QString readLine();
    QString waitForAnswer();
    bool lineArrived() const { return receiveBuffer().contains("\r\n"); }
};

} // namespace vesk
