#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace vesk {

class LinkDebugLog;

// A failure inside a transport operation that the member around it reports
// with the failure's description (opening a port that does not exist, ...).
struct LinkFailure {
    QString description;
};

// The interface that every instrument link (serial-to-bus converter, bus card,
// direct serial line) offers the station: open and close the port, send
// command lines to the instrument at InstrumentAddress, send queries and split
// their comma-separated answers, wait for a service request, keep the last
// error text and report through the signals Timeout, DebugInfo and Error.
//
// The signals are emitted inside the member call that causes them: connect to
// them directly (same thread, Qt::AutoConnection or Qt::DirectConnection); the
// handlers run before the member returns, which the run's link routines rely
// on. No member throws for a link failure: failures land in ErrorMessage and
// the signals. A member called again from inside a wait of this link (from a
// handler of these signals or of any other event that the wait lets run) is
// refused with Error instead of being run nested.
//
// Subclasses are the transports. Each member runs a protected virtual do...()
// with the shared behaviour; a transport supplies the primitive operations
// (openTransport, sendLine, queryLine, ...) and overrides a do...() only where
// its link behaves differently.
class LinkControl : public QObject {
    Q_OBJECT

public:
    // What the links return when the instrument gives no value.
    static constexpr double NoMeasurementValue = 9.91e37;
    static QString NoMeasurementText() { return QStringLiteral("9.91E+37"); }
    static bool isNoMeasurement(const QString &answer) { return answer == NoMeasurementText(); }
    static constexpr int MaxArrayPoints = 500;
    static constexpr int MaxResultSlots = 12;
    // The status of a query that ran out of time (the bus library's time-out code).
    static constexpr qint32 TimeoutStatus = qint32(0xBFFF0015u);
    // An instrument that keeps reporting errors cannot hold a check forever.
    static constexpr int MaxInstrumentErrorsPerCheck = 100;
    // The time-out that the instrument error check uses for its queries.
    static constexpr double ErrorCheckTimeoutSeconds = 600;

    ~LinkControl() override;

    // ---- members ----
    void DeviceClear();
    bool OpenPort();
    void ClosePort();
    void Reset();
    QString SelfTest();
    QString RevisionQuery();
    // Value and Units omitted: the command alone; see buildOutputLine.
    void Output(const QString &Command, const std::optional<QVariant> &Value = std::nullopt,
                const std::optional<QVariant> &Units = std::nullopt);
    void OutputAndWait(const QString &Command, double WaitTimeSec);
    // Without result slots the answer is the result; with slots (null ends the
    // list, at most 12 count) they receive the fields and the result is an
    // invalid (Empty) QVariant. Slots beyond the fields keep their text.
    QVariant Enter(const QString &Command, const QList<QString *> &Results = {});
    // An empty ArrayInfo is the caller's fault: throws AppError 9.
    void OutputArray(const QString &Command, const QVariantList &ArrayInfo);
    // Stores the answer's numbers (as texts) from element 0 on.
    void EnterArray(const QString &Command, QVariantList &ArrayInfo);
    void CleanupTimeout(qint32 ErrorStatusToTest = TimeoutStatus);
    void Delay(double DelayTime);
    void WaitForInterrupt(const QString &StatusReg, qint32 DecBits, qint32 Timeout);
    void CleanupInterrupt();

    // ---- properties ----
    bool EnableDebugInfo() const { return m_enableDebugInfo; }
    void setEnableDebugInfo(bool on);
    // Seconds.
    double TimeoutValue() const { return m_timeoutValue; }
    void setTimeoutValue(double seconds);
    qint16 InstrumentAddress() const { return m_instrumentAddress; }
    void setInstrumentAddress(qint16 address);
    // The port number of the link (OmbusPort or SerialPort, by link).
    qint16 portNumber() const { return m_portNumber; }
    void setPortNumber(qint16 port);
    qint16 ItemsReceived() const { return m_itemsReceived; }
    QString ErrorMessage() const { return m_errorMessage; }
    qint32 StatusRegVal() const { return m_statusRegVal; }

    // ---- host side ----
    // The host's property bag: every stored property under its own name;
    // a key that is absent reads as the property's default.
    virtual void ReadProperties(const QVariantMap &bag);
    virtual QVariantMap WriteProperties() const;
    // The name this instance has on its host (its objectName, else the class's
    // name); every debug line starts with it.
    QString DisplayName() const;
    // Whether the host allows modeless windows: debug lines then go to the
    // class's debug window, else out through DebugInfo.
    bool ModelessAllowed() const { return m_modelessAllowed; }
    void setModelessAllowed(bool allowed) { m_modelessAllowed = allowed; }
    LinkDebugLog &debugLog() const { return m_debugLog; }
    // The host's stop request, asked all the while the link waits (for an
    // answer, a service request, a pause): once it says true the wait ends at
    // once and quietly, without Timeout or Error, and the call returns as if
    // nothing had come; the host's own check after the call ends what it was
    // doing. Without one, waits run to their answer or time-out.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }
    bool stopRequested() const { return m_stopCheck && m_stopCheck(); }
    bool PortOpened() const { return m_portOpened; }
    bool isBusy() const { return m_busy; }

    // ---- shared rules (pure) ----
    struct OutputLine {
        std::optional<QString> line; // the line to send; none when refused
        QString error;               // why, when refused
        bool unexpected = false;     // the refusal is a failure, not a refused argument
    };
    // The line that Output sends. `textGap` puts a blank between the command
    // and a text value (the bus link does that; the serial links do not).
    static OutputLine buildOutputLine(const QString &Command, const std::optional<QVariant> &Value,
                                      const std::optional<QVariant> &Units, bool textGap = false);
    // How an answer fills `slots` result slots: the fields to store (in slot
    // order) and ItemsReceived. With 0 slots the answer is returned whole.
    struct Split {
        QStringList fields;
        qint16 itemsReceived = 1;
    };
    static Split splitAnswer(const QString &answer, int slotCount);
    // The list that OutputArray sends, one trimmed number text per element;
    // none, with `refusal` set, when an element is not numeric.
    static std::optional<QStringList> arrayTexts(const QVariantList &arrayInfo, QString &refusal);
    // Cuts an answer before its first NUL, then before its first CR.
    static QString TrimReply(const QString &text);
    // Cuts an answer before its first NUL, then before its first LF (bus link).
    static QString TrimReplyAtLineFeed(const QString &text);
    // A command or value that would change what the transport sends: any
    // character outside printable ASCII (CR, LF, NUL, C1 controls, a line
    // separator, ...) or an unbalanced quote.
    static bool isUnsafeLine(const QString &line);
    // The line with control and non-ASCII characters spelled out, for messages.
    static QString visible(const QString &line);
    static bool isNumericText(const QString &text);

signals:
    void Timeout();
    void DebugInfo(const QString &DebugMessage);
    void Error(const QString &Message);
    // A stored property changed (its name), so the host can save it.
    void propertyChanged(const QString &name);

protected:
    LinkControl(LinkDebugLog &debugLog, QObject *parent = nullptr);

    // The link's own defaults of InstrumentAddress and the port number (set
    // now and used for absent keys of the property bag).
    void setDefaults(qint16 instrumentAddress, qint16 portNumber);
    // The name of the port property ("OmbusPort", "SerialPort").
    virtual QString portPropertyName() const { return QStringLiteral("OmbusPort"); }

    // ---- transport primitives ----
    // Only openTransport may throw LinkFailure (Output, Enter and EnterArray
    // also turn one into their failure report); the others record failures
    // as the pending error.
    // The opening sequence. Returns false after reporting through SetError;
    // throws LinkFailure for an unexpected failure.
    virtual bool openTransport() = 0;
    // Closes the port if it is open.
    virtual void closeTransport() = 0;
    // Sends one command line; a failure becomes the pending error.
    virtual void sendLine(const QString &command) = 0;
    // Sends a query and returns its answer (empty when none); a failure becomes
    // the pending error, running out of time calls RaiseTimeout (unless
    // openInProgress()).
    virtual QString queryLine(const QString &command) = 0;
    // Device clear of the instrument; a failure becomes the pending error.
    virtual void clearDevice() = 0;
    // The transport's recovery after a time-out.
    virtual void recoverFromTimeout() = 0;
    // After the first status read of WaitForInterrupt: waits for a service
    // request and re-reads the status until StatusRegVal & decBits is not 0
    // (then CleanupInterrupt) or the time runs out (CleanupInterrupt and
    // RaiseTimeout). The default does nothing.
    virtual void waitForStatusBits(const QString &statusReg, qint32 decBits, qint32 timeoutSeconds);
    // The control's own version, for RevisionQuery.
    virtual QString controlVersion() const { return QStringLiteral("1.0.0"); }
    // The text a time-out leaves in ErrorMessage and the debug output.
    virtual QString timeoutText() const
    {
        return QStringLiteral("Timeout from serial query of information.");
    }

    // ---- members (shared behaviour; a transport may override) ----
    virtual void doDeviceClear();
    virtual bool doOpenPort();
    virtual void doClosePort();
    virtual void doReset();
    virtual QString doSelfTest();
    virtual QString doRevisionQuery();
    virtual void doOutput(const QString &command, const std::optional<QVariant> &value,
                          const std::optional<QVariant> &units);
    virtual void doOutputAndWait(const QString &command, double waitTimeSec);
    virtual QVariant doEnter(const QString &command, const QList<QString *> &results);
    virtual void doOutputArray(const QString &command, const QVariantList &arrayInfo);
    virtual void doEnterArray(const QString &command, QVariantList &arrayInfo);
    virtual void doCleanupTimeout(qint32 errorStatusToTest);
    virtual void doDelay(double delayTime);
    virtual void doWaitForInterrupt(const QString &statusReg, qint32 decBits, qint32 timeoutSeconds);
    virtual void doCleanupInterrupt();

    // ---- shared routines ----
    // ErrorMessage = text, instrument check, then Error unless the text is a
    // time-out (`isTimeout`, or "TIMEOUT" in its upper-cased text).
    void SetError(const QString &text, bool isTimeout = false);
    // Reports the pending error, if any, through SetError.
    void FlushError();
    // With EnableDebugInfo on: reads the instrument's error queue and raises
    // Error(text & " Caused " & message) for each error.
    void CheckInstError(const QString &text);
    // Recovery, then Timeout; the time-out stays pending for the next flush.
    void RaiseTimeout();
    // A debug line, only while EnableDebugInfo is on.
    void ShowDebug(const QString &text);
    // A debug line whatever EnableDebugInfo says.
    void routeDebug(const QString &text);
    // How the instrument check reads the error queue. The serial links read
    // an answer without "," as an error whose message is the whole answer and
    // cut the debug log only after a check that ended on "no error"; the bus
    // link ends the check at such an answer and cuts the log after any check.
    struct ErrorCheckRules {
        bool answerWithoutCommaEndsCheck = false;
        bool trimAfterEveryCheck = false;
    };
    virtual ErrorCheckRules errorCheckRules() const { return {}; }
    // The debug line of an error that the instrument check read from the
    // instrument (the bus link indents it).
    virtual QString instrumentErrorLine(const QString &message) const
    {
        return DisplayName() + QStringLiteral(" Inst Error:") + message;
    }
    void ClearStatus();
    void HideDebugForm();
    // An unexpected failure inside Output or Enter: the debug line
    // ": ***ERROR:<description> was generated from "<member>" method" and Error.
    void reportUnexpected(const QString &description, const QString &member);
    // Refuses (SetError) a command or value that is unsafe to send.
    bool refuseUnsafe(const QString &line);
    // Enter's answer for its result slots (see Enter): sets ItemsReceived,
    // fills the slots and gives the function's result.
    QVariant deliverAnswer(const QString &answer, const QList<QString *> &results);
    // EnterArray's fields (the last one already cut at its line end) as
    // numbers from element 0 on; more fields than elements is reported with
    // Error after the points that fit were stored and counted.
    void storeArrayPoints(const QStringList &fields, QVariantList &arrayInfo);

    qint32 pendingError() const { return m_pendingError; }
    void setPendingError(qint32 code, const QString &text);
    void clearPendingError();
    bool openInProgress() const { return m_openInProgress; }
    void setOpenInProgress(bool on) { m_openInProgress = on; }
    void setPortOpened(bool open) { m_portOpened = open; }
    void setItemsReceived(qint16 items);
    void setErrorMessage(const QString &text);
    void setStatusRegVal(qint32 value);

    // Marks the link busy for one member call (a member of a transport's own,
    // like a direct link's Retrieve, takes one too); false when the link is
    // already busy, after the refusal was reported:
    //     CallScope scope{*this, "Retrieve"};
    //     if (!scope) return {};
    class CallScope {
    public:
        CallScope(LinkControl &link, const char *member) : m_link(link), m_entered(link.enter(member)) {}
        ~CallScope()
        {
            if (m_entered)
                m_link.leave();
        }
        CallScope(const CallScope &) = delete;
        CallScope &operator=(const CallScope &) = delete;
        explicit operator bool() const { return m_entered; }

    private:
        LinkControl &m_link;
        bool m_entered;
    };
    // Called after TimeoutValue was set from outside (the bus link applies it
    // to its session).
    virtual void timeoutValueChanged() {}

private:
    bool enter(const char *member);
    // Sends a whole debug line (display name included) where debug lines go.
    void routeDebugLine(const QString &line);
    void leave();

    LinkDebugLog &m_debugLog;
    bool m_enableDebugInfo = false;
    double m_timeoutValue = 3.0;
    quint64 m_timeoutValueSets = 0; // how often the host set TimeoutValue
    qint16 m_instrumentAddress = 14;
    qint16 m_portNumber = 1;
    qint16 m_itemsReceived = 0;
    QString m_errorMessage = QStringLiteral("0");
    qint32 m_statusRegVal = 0;
    bool m_modelessAllowed = true;
    qint16 m_defaultAddress = 14;
    qint16 m_defaultPort = 1;

    bool m_portOpened = false;
    bool m_openInProgress = false;
    qint32 m_pendingError = 0;
    QString m_pendingErrorText;
    bool m_busy = false;
    bool m_refusing = false;
    std::function<bool()> m_stopCheck;
};

} // namespace vesk
