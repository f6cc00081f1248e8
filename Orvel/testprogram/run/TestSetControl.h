#pragma once

#include "DemoTestSet.h"
#include "GetPathLoss.h"
#include "TestSetCalibration.h"
#include "TestSetRoutines.h"
#include "TestSetUtilities.h"

#include <QString>
#include <functional>

namespace vesk {

class Dialogs;
class OmbusControl;
class VeskUtils;
struct RunState;
struct TestSetState;

// The test set's set-up for a run and its channel selection: in a
// demonstration the fixed identity and the operator's Continue; otherwise
// the instrument's identification, reset or recall of its stored state, model
// and option checks, the phone's MIN, the global and CDMA cell state from the
// plan, the calibrations and the RF port mode, and the stored calibration
// state. Every check that fails shows its message and ends the run.
//
// The run's path-loss lookup is this object's: the set-up initialises it
// with the path-loss database, the run's phone model and the results list,
// and ClosePathLoss lets go of them after the run.
class TestSetControl : public TestSetRoutines {
public:
    // Stores the calibration state (the station's settings); called at the
    // end of each instrument set-up.
    using SaveCalibration = std::function<void()>;

    TestSetControl(RunState &state, TestSetState &testSet, VeskUtils &utils, OmbusControl &link,
                   Dialogs &dialogs, SaveCalibration saveCalibration = {});
    // The run state no longer points at this object's path-loss lookup.
    ~TestSetControl() override;
    TestSetControl(const TestSetControl &) = delete;
    TestSetControl &operator=(const TestSetControl &) = delete;

    void InitializeTestSet(const QString &firstTestName, int unitCount, int firstTestId) override;
    void SelectChannelStandard(QString &testName) override;
    void ClosePathLoss() override;

    void QueryTestSetIdentity(QString &serial);
    // The PCS interface field of *OPT?; sets the two audio filters. The
    // fields' places depend on the model flags, which checkModel sets first.
    QString QueryTestSetOptions();
    // 24 (MIN1) and 10 (MIN2) "0"/"1" characters.
    static QString FormatMin1(qint32 exchange, qint32 line);
    static QString FormatMin2(qint32 area);
    void ResetTestGlobals();
    void UpdateNarrowChannelType();

    TestSetUtilities &utilities() { return m_utilities; }
    TestSetCalibration &calibration() { return m_calibration; }
    void setClock(TestSetCalibration::Clock clock);

private:
    void initializeInstrument(const QString &firstTestName, int firstTestId);
    void waitForCallToDrop();
    void resetOrRecall(const QString &newSerial);
    void resetTestSet();
    void clearCalibrations();
    // Whether the test set was switched off and on since a set-up last ran
    // on it (or it does not say).
    bool switchedOnSinceLastSetUp();
    void checkModel();
    void enterMin(int firstTestId);
    // The operator's answer to prompt `promptId`, asked after a beep (empty when cancelled).
    QString askAfterBeep(int promptId);
    qint32 askNumber(int promptId, const QString &fallback, qint32 highest, QString *answerText = nullptr);
    void sendGlobalState();
    void setUpCell();
    void selectProtocol();
    void sendChannel(qint32 channel);

    QString parm(const QString &code);
    qint32 parmLong(const QString &code);
    // The plan value `code` if it is one of `allowed`, else the run ends:
    // these values travel inside quoted instrument commands.
    QString listedParm(const QString &code, const QStringList &allowed);

    RunState &m_state;
    TestSetState &m_testSet;
    VeskUtils &m_utils;
    OmbusControl &m_link;
    Dialogs &m_dialogs;
    SaveCalibration m_saveCalibration;
    TestSetUtilities m_utilities;
    TestSetCalibration m_calibration;
    DemoTestSet m_demo;
    GetPathLoss m_pathLoss;
};

} // namespace vesk
