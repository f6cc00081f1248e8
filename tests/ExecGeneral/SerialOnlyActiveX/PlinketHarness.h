#pragma once

#include "../LinkCommon/SerialLinkContractTest.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "tools/testset-sim/SimTestSet.h"
#include "tools/testset-sim/TerminalLineFrontEnd.h"

namespace vesk {

// Plinket on the terminal side of a pseudo-terminal, with the simulated test
// set taking CR LF lines on the other side.
template <typename Link = Plinket>
class BasicPlinketHarness : public SerialLinkHarness {
public:
    BasicPlinketHarness() : m_frontEnd(m_testSet)
    {
        QString error;
        const bool started = m_frontEnd.start(&error);
        setStarted(started, error);
        m_link.setObjectName(QStringLiteral("Plinket1"));
        m_link.setPortDevice(m_frontEnd.terminalPath());
        m_link.setTimeoutValue(20);
    }
    ~BasicPlinketHarness() override { m_link.ClosePort(); }

    SerialLinkControl &link() override { return m_link; }
    Plinket &plinket() { return m_link; }
    sim::SimTestSet &testSet() override { return m_testSet; }
    sim::TerminalLineFrontEnd &frontEnd() { return m_frontEnd; }
    void unplug() override { m_frontEnd.stop(); }
    QByteArray rawReceived() const override { return m_frontEnd.rawReceived(); }
    void clearRawReceived() override { m_frontEnd.clearRawReceived(); }
    bool hasArrays() const override { return false; }

private:
    sim::SimTestSet m_testSet;
    sim::TerminalLineFrontEnd m_frontEnd;
    Link m_link;
};

// `Link` lets a test watch the link's own calls through a subclass.
using PlinketHarness = BasicPlinketHarness<>;

} // namespace vesk
