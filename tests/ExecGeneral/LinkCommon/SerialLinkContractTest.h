#pragma once

#include "LinkContractTest.h"

#include "ExecGeneral/LinkCommon/SerialLinkControl.h"

#include <QByteArray>
#include <QList>

namespace vesk {

// A link on the terminal side of a pseudo-terminal, with the simulated test
// set (behind its front end) on the other side.
class SerialLinkHarness : public LinkHarness {
public:
    SerialLinkControl &link() override = 0;
    bool open() override { return m_started && link().OpenPort(); }

    // Whether the front end started on its pseudo-terminal; why not.
    bool started() const { return m_started; }
    const QString &startError() const { return m_startError; }
    // The front end closes its end of the line, as when the line is unplugged.
    virtual void unplug() = 0;
    // The bytes the front end received, in order.
    virtual QByteArray rawReceived() const = 0;
    virtual void clearRawReceived() = 0;

protected:
    void setStarted(bool started, const QString &error)
    {
        m_started = started;
        m_startError = error;
    }

private:
    bool m_started = false;
    QString m_startError;
};

using SerialLinkHarnessFactory = std::function<std::unique_ptr<SerialLinkHarness>()>;

// How long the identification query of a link's opening waits for its
// answer at one TimeoutValue (see verifyOpeningWaits).
struct OpeningWait {
    const char *name;
    double timeoutValue;
    qint64 waitMs; // nominal
    double scale;  // the time-outs' scale while the opening runs out of time
};

// What every link on a serial line keeps when the line fails: a test set that
// stays silent, a line unplugged during the opening or afterwards, a port that
// does not exist; and how long its opening waits, by the link's own cases.
// A serial link's program of its own runs it beside the one of LinkContractTest.
class SerialLinkContractTest : public RealTimeoutsTest {
    Q_OBJECT

public:
    SerialLinkContractTest(SerialLinkHarnessFactory factory, QList<OpeningWait> openingWaits,
                           QObject *parent = nullptr);

private slots:
    void silentTestSetFailsTheOpening();
    void openingWaitsOneSliceAtMost_data();
    void openingWaitsOneSliceAtMost();
    void portThatDoesNotExistFailsTheOpening();
    void lineUnpluggedDuringTheOpeningFailsIt_data();
    void lineUnpluggedDuringTheOpeningFailsIt();
    void unpluggedLineIsReported();

private:
    SerialLinkHarnessFactory m_factory;
    QList<OpeningWait> m_openingWaits;
};

} // namespace vesk
