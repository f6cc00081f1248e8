#pragma once

#include <QString>

namespace vesk {

// The test-set set-up that the run driver calls once per run and at each
// channel change. TestSetControl is the station's, for the instrument and for
// a demonstration (whose set-up it leaves to DemoTestSet).
class TestSetRoutines {
public:
    virtual ~TestSetRoutines() = default;
    // Before the first step, with the first test's name and Test ID and the
    // number of units the run will do.
    virtual void InitializeTestSet(const QString &firstTestName, int unitCount, int firstTestId) = 0;
    // After each channel change; may rename the test (the driver copies the
    // name back).
    virtual void SelectChannelStandard(QString &testName) = 0;
    // The run has ended: the path-loss lookup lets go of its data.
    virtual void ClosePathLoss() {}
};

} // namespace vesk
