#pragma once

#include "TestSetRoutines.h"

#include <QtGlobal>
#include <functional>

namespace vesk {

class VeskUtils;
struct RunState;

// The test-set set-up of a demonstration run: no command reaches a test set;
// the test set takes a fixed identity, the operator is told that this is a
// demonstration and presses Continue.
class DemoTestSet : public TestSetRoutines {
public:
    // `firstChannel` gives the demonstration's first channel (the frame's
    // analog control channel box).
    DemoTestSet(RunState &state, VeskUtils &utils, std::function<qint32()> firstChannel);

    void InitializeTestSet(const QString &firstTestName, int unitCount, int firstTestId) override;
    void SelectChannelStandard(QString &testName) override;

private:
    RunState &m_state;
    VeskUtils &m_utils;
    std::function<qint32()> m_firstChannel;
};

} // namespace vesk
