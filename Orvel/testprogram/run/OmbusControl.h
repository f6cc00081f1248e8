#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace vesk {

class Dialogs;
class LinkControl;
class VeskUtils;
struct RunState;

// The one road between a run and the test set: opening and closing the active
// link, sending a command and reading a measurement, a list of values or a
// text answer. Every transfer runs one time-out loop in which the answer to a
// link time-out (Abort, Retry, Ignore) decides what follows; a transfer that
// fails without a time-out answer is ignored.
//
// The links' Timeout and Error signals reach the run through
// TestSetTimeoutPrompt and TestSetErrorNotice, and the run's stop request
// reaches the links' waits: connectLink wires them for each of the window's
// link controls. A run tells the operator of the first link failure only: it
// ends the run, and what the link reports after it (a port that is gone fails
// every call that follows, the closing among them) is the same failure again.
class OmbusControl : public QObject {
    Q_OBJECT

public:
    static constexpr double CommandTimeoutSeconds = 10;
    static constexpr double RestingTimeoutSeconds = 3;
    static constexpr int ValueListSize = 10;
    static constexpr qint16 AnswerAbort = 3;
    static constexpr qint16 AnswerRetry = 4;
    static constexpr qint16 AnswerIgnore = 5;

    OmbusControl(RunState &state, VeskUtils &utils, Dialogs &dialogs, QObject *parent = nullptr);
    ~OmbusControl() override;

    // Routes a link control's Timeout and Error to this object, and hands the
    // link the run's stop: a stop request (or a failure that ends the run)
    // ends a wait of the link at once.
    void connectLink(LinkControl &link);

    void OpenTestSet();
    // Closes the link when it is open; a failure while clearing still closes
    // the port, and nothing is reported.
    void CloseTestSet();
    void SendCommandIdle(const QString &command) { Q_UNUSED(command); }
    void SendCommand(const QString &command);
    // The first answer field times `scale`; 9.91E+37 (never scaled) when the
    // test set gave no value and the failure was ignored. An answer that is
    // no number throws.
    void ReadMeasurement(const QString &command, double &value, int timeoutSeconds, double scale);
    // Answer fields 1 to 10 into values[0..9] (the list grows to 10); all
    // empty when a time-out was ignored.
    void ReadValueList(const QString &command, QStringList &values);
    void ReadResponse(const QString &command, QString &response);
    void SelectDisplay(const QString &screen);

    // The link's Timeout: records the answer (Ignore unless the operator is asked).
    void TestSetTimeoutPrompt();
    // The link's Error: tells the operator and marks the run as ended by an
    // error; quiet once the run using the link is so marked, and while the
    // link is closed.
    void TestSetErrorNotice(const QString &message);

private:
    LinkControl &link() const;
    bool noInstrument() const;
    // One transfer of the time-out loop. `transfer` runs the link member and
    // says whether it failed; `onFailure` is the routine's own action then;
    // `onIgnore` sets its Ignore result. Returns after success or Ignore.
    template <typename Transfer, typename OnFailure, typename OnIgnore, typename OnRetry>
    void transferLoop(double timeoutSeconds, Transfer transfer, OnFailure onFailure, OnIgnore onIgnore,
                      OnRetry onRetry);

    RunState &m_state;
    VeskUtils &m_utils;
    Dialogs &m_dialogs;
    QList<QPointer<LinkControl>> m_links;
    // From OpenTestSet to CloseTestSet: the run uses the link.
    bool m_inUse = false;
    bool m_closing = false;
};

} // namespace vesk
