#pragma once

#include "tests/common/PeerTiming.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vesk {

class LinkControl;
namespace sim {
class SimTestSet;
}

// One link under test, connected to a simulated test set.
class LinkHarness {
public:
    virtual ~LinkHarness() = default;
    virtual LinkControl &link() = 0;
    virtual sim::SimTestSet &testSet() = 0;
    // Opens the link to the simulator; true when it is open.
    virtual bool open() = 0;
    // Whether the link puts a blank between a command and a text value.
    virtual bool textValueGap() const { return false; }
    // Whether EnterArray and OutputArray do their work (the direct serial
    // link leaves EnterArray empty).
    virtual bool hasArrays() const { return true; }
    // What RevisionQuery shows of an identity answer (the serial links its
    // last field, the bus link all of it).
    virtual QString firmwareShown(const QString &identity) const
    {
        return identity.mid(identity.lastIndexOf(u',') + 1);
    }
    // Whether the instrument check takes a "SYST:ERR?" answer without ","
    // as an error (the serial links) or as the end of the check (the bus link).
    virtual bool answerWithoutCommaIsAnError() const { return true; }
    // Whether the link only acts out its wait for an answer as a pause (a
    // link with no transport): then there is no real wait to test.
    virtual bool simulatesItsWait() const { return false; }
    // The text a query time-out leaves in ErrorMessage.
    virtual QString timeoutText() const
    {
        return QStringLiteral("Timeout from serial query of information.");
    }
};

// What the test set has received once everything the link sent before has
// arrived (a link may hand its lines to the line asynchronously): sends a
// marker command, waits for it and returns the transcript without it.
QStringList receivedAfterMarker(LinkHarness &harness);

using LinkHarnessFactory = std::function<std::unique_ptr<LinkHarness>()>;

// Checks that the identification query of a serial link's opening, with
// `timeoutValue` set, waits `waitMs` (nominal) for its answer and no longer,
// each on a link of its own from `makeHarness`:
// - with real time-outs, an answer that the test set hands over while the
//   link waits opens it;
// - with the time-outs scaled by `scale` (this opening is meant to run out of
//   time), the opening fails with its own Error and no Timeout, no sooner than
//   its wait allows, and misses an answer that comes just after the wait.
void verifyOpeningWaits(const LinkHarnessFactory &makeHarness, double timeoutValue, qint64 waitMs,
                        double scale);

// The base of a link's own test class: every test runs with the links' real
// time-outs and without pauses, since the test set answers through a
// pseudo-terminal or from a thread of its own, which a busy machine may serve
// late. The calls meant to run out of time shrink their time-outs themselves.
class RealTimeoutsTest : public QObject {
    Q_OBJECT

public:
    explicit RealTimeoutsTest(QObject *parent = nullptr) : QObject(parent) {}

private slots:
    void init() { m_realTimeouts.emplace(); }
    void cleanup() { m_realTimeouts.reset(); }

private:
    std::optional<test::RealTimeouts> m_realTimeouts;
};

// The contract every link control keeps, run on any link through a factory:
// answer splitting, output lines, time-out and error routing, the debug-mode
// instrument check, refused values and refused nested calls. Each link runs
// it in a program of its own (one test class per program, so that a test
// function or an output file can be named on the command line); a serial link
// runs SerialLinkContractTest in another.
class LinkContractTest : public QObject {
    Q_OBJECT

public:
    explicit LinkContractTest(LinkHarnessFactory factory, QObject *parent = nullptr);
    ~LinkContractTest() override;

private slots:
    void init();
    void cleanup();

    void enterSplitsTheAnswer_data();
    void enterSplitsTheAnswer();
    void enterWithoutSlotsReturnsTheAnswer();
    void emptyAnswerReadsAsNoMeasurement();
    void enterRefusesACommandWithoutQuestionMark();
    void outputSendsOneLine_data();
    void outputSendsOneLine();
    void outputRefusesAnUnknownType();
    void outputAndWaitSendsTheCommandUnchanged();
    void resetSendsRst();
    void outputWithUnitsButNoValueIsReported();
    void timeoutRaisesOneTimeoutAndNoError();
    void debugOffNeverAsksForErrors();
    void debugOnReportsEachInstrumentError();
    void errorCheckIsBounded();
    void errorAnswerWithoutComma();
    void errorMessageStartsAtZeroAndKeepsTheLastError();
    void unsafeTextIsRefused_data();
    void unsafeTextIsRefused();
    void nestedCallFromAWaitIsRefused();
    void stopEndsALongWaitQuietly_data();
    void stopEndsALongWaitQuietly();
    void revisionQueryNamesTheFirmware();
    void enterArrayStoresTheNumbers();
    void enterArrayRefusesMoreThan500Points();
    void enterArrayReportsMoreFieldsThanPoints();
    void outputArraySendsTheList();
    void outputArrayRefusesNonNumericData();

private:
    LinkHarnessFactory m_factory;
    std::unique_ptr<LinkHarness> m_harness;
    std::optional<test::RealTimeouts> m_realTimeouts;
};

} // namespace vesk
