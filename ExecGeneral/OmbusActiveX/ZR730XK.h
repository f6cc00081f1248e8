#pragma once

#include "ExecGeneral/LinkCommon/LinkControl.h"
#include "visa/VisaTypes.h"

class QElapsedTimer;

namespace vesk {

class VisaLibrary;

// The bus-card link (deliverable ZR730xkCnt; the station's instance is
// `OmbusDirect`): reaches the test set at GPIB<OmbusPort>::<InstrumentAddress>
// through the VISA layer. It keeps no pending error: every VISA call leaves a
// status in LastStatus, and a failed status becomes ErrorMessage and one event
// at once (Timeout for a time-out, Error otherwise); a wait that the host's
// stop ended (VI_ERROR_ABORT, see setStopCheck) is no failure and raises none. Commands go out as raw
// bytes followed by LF; answers are read into bounded fields.
class ZR730XK : public LinkControl {
    Q_OBJECT

public:
    static constexpr int FieldShort = 255;  // SelfTest, RevisionQuery, SYST:ERR?, descriptions
    static constexpr int FieldEnter = 500;  // Enter
    static constexpr int FieldArray = 9500; // EnterArray
    static constexpr int FieldStatus = 20;  // the status register in the service-request wait

    // On the station's VISA library (see defaultVisa()).
    explicit ZR730XK(QObject *parent = nullptr);
    // On a given VISA library (tests).
    explicit ZR730XK(VisaLibrary &visa, QObject *parent = nullptr);
    ~ZR730XK() override;

    // The station's VISA library; the station sets its GPIB address map from
    // its settings at start-up.
    static VisaLibrary &defaultVisa();
    static LinkDebugLog &sharedDebugLog();

    // The port property of this link: the number of the GPIB card.
    qint16 OmbusPort() const { return portNumber(); }
    void setOmbusPort(qint16 port) { setPortNumber(port); }

    // "GPIB" & OmbusPort & "::" & InstrumentAddress & "::INSTR".
    QString resourceString() const;
    // The session time-out for a TimeoutValue in seconds: whole milliseconds.
    static quint32 sessionTimeoutMs(double seconds);
    // An answer read into a field that could not hold it: cut back to its
    // last complete field so that no number is cut in half.
    static QByteArray boundAnswer(const QByteArray &kept);

    ViStatus LastStatus() const { return m_lastStatus; }
    ViSession InstrSession() const { return m_instrSession; }
    ViSession RmSession() const { return m_rmSession; }

protected:
    QString controlVersion() const override { return QStringLiteral("2.0.0"); }
    void timeoutValueChanged() override;
    QString instrumentErrorLine(const QString &message) const override;
    ErrorCheckRules errorCheckRules() const override { return {true, true}; }

    // Primitives as the shared routines use them (the "*CLS" of ClearStatus,
    // the "SYST:ERR?" queries of the instrument check).
    bool openTransport() override;
    void closeTransport() override;
    void sendLine(const QString &command) override;
    QString queryLine(const QString &command) override;
    void clearDevice() override;
    void recoverFromTimeout() override;

    void doDeviceClear() override;
    void doClosePort() override;
    void doReset() override;
    QString doSelfTest() override;
    QString doRevisionQuery() override;
    void doOutput(const QString &command, const std::optional<QVariant> &value,
                  const std::optional<QVariant> &units) override;
    void doOutputAndWait(const QString &command, double waitTimeSec) override;
    QVariant doEnter(const QString &command, const QList<QString *> &results) override;
    void doOutputArray(const QString &command, const QVariantList &arrayInfo) override;
    void doEnterArray(const QString &command, QVariantList &arrayInfo) override;
    void doCleanupTimeout(qint32 errorStatusToTest) override;
    void doWaitForInterrupt(const QString &statusReg, qint32 decBits, qint32 timeoutSeconds) override;
    void doCleanupInterrupt() override;

private:
    ViStatus openSession(const QString &resource);
    // What a failed opening adds to its message: the host and port it tried
    // for the resource.
    QString triedText() const;
    void releaseSessions();
    ViStatus send(const QString &command);
    // Reads an answer into a field of `fieldLength` characters; an answer
    // that does not fit gives VI_SUCCESS_MAX_CNT and its complete fields.
    ViStatus readField(int fieldLength, QString &answer);
    void dropRestOfAnswer(const QElapsedTimer &clock);
    // An answer that did not fit is reported (with Error): it lost fields.
    void reportOversizedAnswer(ViStatus readStatus, const QString &command, int fieldLength);
    ViStatus setSessionTimeout(quint32 ms);
    void StatusText();
    void ReportVisaError(const QString &text, bool isTimeout = false);
    ViStatus readStatusRegister(const QString &statusReg, std::optional<qint32> &value);

    VisaLibrary &m_visa;
    ViSession m_rmSession = VI_NULL;
    ViSession m_instrSession = VI_NULL;
    ViStatus m_lastStatus = VI_SUCCESS;
    // The session time-out that TimeoutValue last asked for; the instrument
    // check's queries run with a longer one and put this one back.
    quint32 m_sessionTimeoutMs = 0;
};

} // namespace vesk
