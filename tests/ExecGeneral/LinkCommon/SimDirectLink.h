#pragma once

#include "ExecGeneral/LinkCommon/LinkControl.h"

namespace vesk {

class LinkDebugLog;
namespace sim {
class SimTestSet;
}

// A link straight into the simulated test set, with no transport in between:
// it runs the shared behaviour of every link against the simulator's answers
// and faults. Its opening sends what every link's does ("TRIG:ABORT", "*CLS",
// "*IDN?"). A query the test set leaves unanswered (or answers too late)
// acts out the wait as a pause of TimeoutValue seconds: it follows the pause
// scale, so it takes no time at all when the pauses are taken away.
class SimDirectLink : public LinkControl {
    Q_OBJECT

public:
    explicit SimDirectLink(sim::SimTestSet &testSet, QObject *parent = nullptr);
    static LinkDebugLog &sharedDebugLog();

    // What went out, in order ("send:", "query:", "clear", "break").
    const QStringList &traffic() const { return m_traffic; }

protected:
    bool openTransport() override;
    void closeTransport() override;
    void sendLine(const QString &command) override;
    QString queryLine(const QString &command) override;
    void clearDevice() override;
    void recoverFromTimeout() override;

private:
    sim::SimTestSet &m_testSet;
    bool m_open = false;
    QStringList m_traffic;
};

} // namespace vesk
