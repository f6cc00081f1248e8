#include "OmbusControl.h"

#include "DisplayErrors.h"
#include "RunState.h"
#include "VeskUtils.h"

#include "ExecGeneral/LinkCommon/LinkControl.h"
#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"

#include <QScopeGuard>

namespace vesk {

namespace {
constexpr int TextTimeoutPrompt = 13066;
constexpr int TextErrorFromTestSet = 13067;
constexpr int TextTestingWillTerminate = 13068;
constexpr int TitleGpibError = 13069;
constexpr int TextPortFailed = 13096;
constexpr double OverflowBound = 1.797E+308;
constexpr double BadIntegerReading = 2147483647;
constexpr qint32 TypeMismatch = 13;

// A link hands a one-slot query its whole answer; the run reads the first
// field of it, as it reads the first of several slots.
QString firstField(QString answer)
{
    answer.replace(u';', u',');
    return answer.section(u',', 0, 0);
}
} // namespace

OmbusControl::OmbusControl(RunState &state, VeskUtils &utils, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_state(state), m_utils(utils), m_dialogs(dialogs)
{
}

OmbusControl::~OmbusControl()
{
    // The links may outlive the run: their waits must not ask it any more.
    for (const QPointer<LinkControl> &link : std::as_const(m_links))
        if (link)
            link->setStopCheck({});
}

void OmbusControl::connectLink(LinkControl &link)
{
    connect(&link, &LinkControl::Timeout, this, &OmbusControl::TestSetTimeoutPrompt, Qt::DirectConnection);
    connect(&link, &LinkControl::Error, this, &OmbusControl::TestSetErrorNotice, Qt::DirectConnection);
    // What ends the run at its next check also ends a wait for the test set.
    link.setStopCheck([this] { return m_inUse && m_utils.abortPending(); });
    m_links.append(&link);
}

LinkControl &OmbusControl::link() const
{
    if (!m_state.LinkControl)
        throw AppError(DisplayErrors::ObjectNotSet, QStringLiteral("No link to the test set is chosen."));
    return *m_state.LinkControl;
}

bool OmbusControl::noInstrument() const { return link().InstrumentAddress() < 0; }

void OmbusControl::OpenTestSet()
{
    m_inUse = true;
    m_state.PortOpen = VbFalse;
    if (!noInstrument()) {
        if (!link().OpenPort()) {
            // A stop during the opening ends the run as a stop, and so does
            // the link's own Error notice, which has told the operator.
            m_utils.CheckAbort();
            m_dialogs.messageBox(m_state.Text(TextPortFailed), QString(), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::Critical);
            m_utils.RaiseAbort();
        }
        link().DeviceClear();
    }
    m_state.PortOpen = VbTrue;
}

void OmbusControl::CloseTestSet()
{
    // A stop still ends the closing's waits; after it the run's stop no longer
    // reaches the link.
    const auto done = qScopeGuard([this] {
        m_inUse = false;
        m_closing = false;
    });
    if (!fromVbBool(m_state.PortOpen))
        return;
    m_state.PortOpen = VbFalse;
    if (!m_state.LinkControl)
        return;
    // Whatever fails while closing is not reported: the run has ended, and a
    // link that fails here has already said so, or will at the next opening.
    m_closing = true;
    // The port is closed whatever the clear did, so it is never left open.
    try {
        m_state.LinkControl->DeviceClear();
    } catch (const std::exception &) {
    }
    try {
        m_state.LinkControl->ClosePort();
    } catch (const std::exception &) {
    }
}

template <typename Transfer, typename OnFailure, typename OnIgnore, typename OnRetry>
void OmbusControl::transferLoop(double timeoutSeconds, Transfer transfer, OnFailure onFailure,
                                OnIgnore onIgnore, OnRetry onRetry)
{
    if (noInstrument())
        return;
    for (;;) {
        m_state.LinkTimedOut = VbFalse;
        // Each transfer is decided on its own: a failure that asks nobody is
        // ignored, whatever an earlier time-out was answered.
        m_state.LinkErrorAnswer = AnswerIgnore;
        link().setTimeoutValue(timeoutSeconds);
        const bool failed = transfer();
        EventWait::processPendingEvents();
        m_utils.CheckAbort();
        if (!failed)
            break;
        onFailure();
        if (m_state.LinkErrorAnswer == AnswerRetry) {
            onRetry();
            continue;
        }
        if (m_state.LinkErrorAnswer == AnswerAbort)
            m_utils.RaiseAbort();
        onIgnore();
        break;
    }
    link().setTimeoutValue(RestingTimeoutSeconds);
}

void OmbusControl::SendCommand(const QString &command)
{
    transferLoop(
        CommandTimeoutSeconds,
        [&] {
            link().Output(command);
            return fromVbBool(m_state.LinkTimedOut);
        },
        [&] { link().DeviceClear(); }, [] {}, [] {});
}

void OmbusControl::ReadMeasurement(const QString &command, double &value, int timeoutSeconds, double scale)
{
    QString screen;
    transferLoop(
        timeoutSeconds,
        [&] {
            QString answer = QString::number(value, 'g', 15);
            link().Enter(command, {&answer});
            answer = firstField(answer);
            if (!LinkControl::isNumericText(answer.trimmed()))
                throw AppError(TypeMismatch,
                               QStringLiteral("Type mismatch: the test set answered \"%1\" to %2.")
                                   .arg(LinkControl::visible(answer), command));
            value = answer.trimmed().toDouble();
            const bool failed =
                fromVbBool(m_state.LinkTimedOut) || value > OverflowBound || value == BadIntegerReading;
            // The test set's "no value" is never scaled into a number.
            if (!failed && value != VeskUtils::NoMeasurementValue)
                value *= scale;
            return failed;
        },
        [&] {
            screen.clear();
            link().Enter(QStringLiteral("DISP?"), {&screen});
        },
        [&] { value = VeskUtils::NoMeasurementValue; },
        [&] {
            const QString last = m_state.LastScreen;
            if (!last.isEmpty() && screen.left(last.size()) != last)
                SelectDisplay(last);
        });
}

void OmbusControl::ReadValueList(const QString &command, QStringList &values)
{
    while (values.size() < ValueListSize)
        values.append(QString());
    transferLoop(
        CommandTimeoutSeconds,
        [&] {
            QList<QString *> fieldSlots;
            for (int i = 0; i < ValueListSize; ++i)
                fieldSlots.append(&values[i]);
            link().Enter(command, fieldSlots);
            return fromVbBool(m_state.LinkTimedOut);
        },
        [] {},
        [&] {
            for (int i = 0; i < ValueListSize; ++i)
                values[i].clear();
        },
        [] {});
}

void OmbusControl::ReadResponse(const QString &command, QString &response)
{
    transferLoop(
        CommandTimeoutSeconds,
        [&] {
            link().Enter(command, {&response});
            response = firstField(response);
            return fromVbBool(m_state.LinkTimedOut);
        },
        [] {}, [&] { response.clear(); }, [] {});
}

void OmbusControl::SelectDisplay(const QString &screen)
{
    if (noInstrument())
        return;
    link().Output(QStringLiteral("DISP ") + screen);
    m_state.LastScreen = screen;
}

void OmbusControl::TestSetTimeoutPrompt()
{
    m_state.LinkTimedOut = VbTrue;
    m_state.LinkErrorAnswer = AnswerIgnore;
    if (!fromVbBool(m_state.TimeoutPromptOn))
        return;
    const Dialogs::Answer answer =
        m_dialogs.messageBox(m_state.Text(TextTimeoutPrompt), QString(), Dialogs::Buttons::AbortRetryIgnore,
                             Dialogs::Icon::Exclamation);
    m_state.LinkErrorAnswer = qint16(answer);
}

void OmbusControl::TestSetErrorNotice(const QString &message)
{
    if (!m_state.LinkControl || m_state.LinkControl->InstrumentAddress() < 0)
        return;
    // One failure, one message: the run already ends by the first.
    if (m_closing || (m_inUse && fromVbBool(m_state.TerminatedByError)))
        return;
    m_dialogs.messageBox(m_state.Text(TextErrorFromTestSet) + u' ' + message + QStringLiteral(". ") +
                             m_state.Text(TextTestingWillTerminate),
                         m_state.Text(TitleGpibError), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    m_state.TerminatedByError = VbTrue;
}

} // namespace vesk
