#pragma once

#include "../LinkCommon/LinkContractTest.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "tools/testset-sim/SimTestSet.h"
#include "tools/testset-sim/TerminalLineFrontEnd.h"

namespace vesk {

// Plinket on the terminal side of a pseudo-terminal, with the simulated test
// set taking CR LF lines on the other side.
template <typename Link = Plinket>
class BasicPlinketHarness : public LinkHarness {
public:
    BasicPlinketHarness() : m_frontEnd(m_testSet)
    {
        QString error;
        m_started = m_frontEnd.start(&error);
        m_startError = error;
        m_link.setObjectName(QStringLiteral("Plinket1"));
        m_link.setPortDevice(m_frontEnd.terminalPath());
        m_link.setTimeoutValue(20);
    }
    ~BasicPlinketHarness() override { m_link.ClosePort(); }

    LinkControl &link() override { return m_link; }
    Plinket &plinket() { return m_link; }
    sim::SimTestSet &testSet() override { return m_testSet; }
    sim::TerminalLineFrontEnd &frontEnd() { return m_frontEnd; }
    bool open() override { return m_started && m_link.OpenPort(); }
    bool hasArrays() const override { return false; }
    bool started() const { return m_started; }
    const QString &startError() const { return m_startError; }

private:
    sim::SimTestSet m_testSet;
    sim::TerminalLineFrontEnd m_frontEnd;
    Link m_link;
    bool m_started = false;
    QString m_startError;
};

// `Link` lets a test watch the link's own calls through a subclass.
using PlinketHarness = BasicPlinketHarness<>;

} // namespace vesk
