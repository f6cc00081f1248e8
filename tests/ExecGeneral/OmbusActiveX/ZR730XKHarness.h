#pragma once

#include "../LinkCommon/LinkContractTest.h"
#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "RecordingVisa.h"
#include "tools/testset-sim/ServerThread.h"
#include "tools/testset-sim/SimTestSet.h"
#include "tools/testset-sim/TcpLineFrontEnd.h"

#include <QTest>

namespace vesk {

// ZR730XK on our VISA layer, talking over a real TCP connection on 127.0.0.1
// to the simulated test set behind its LF-line front end; the GPIB resource
// maps to the front end's port (chosen by the system). The simulator runs in a
// thread of its own: the link's VISA calls block this one for the first part
// of each wait.
template <typename Link = ZR730XK>
class BasicZR730XKHarness : public LinkHarness {
public:
    BasicZR730XKHarness() : m_sim([] { return new Simulator; }), m_link(m_visa)
    {
        QVERIFY2(m_sim->started, qPrintable(m_sim->error));
        GpibAddressMap map;
        map.setDefaultEndpoint({QStringLiteral("127.0.0.1"), m_sim->frontEnd.port()});
        m_visa.setAddressMap(map);
        m_link.setObjectName(QStringLiteral("OmbusDirect"));
        // Long enough for an answered query never to run out of time on a busy
        // machine; the tests of time-outs set their own.
        m_link.setTimeoutValue(20);
    }
    LinkControl &link() override { return m_link; }
    ZR730XK &zr() { return m_link; }
    sim::SimTestSet &testSet() override { return m_sim->testSet; }
    sim::TcpLineFrontEnd &frontEnd() { return m_sim->frontEnd; }
    RecordingVisa &visa() { return m_visa; }
    bool open() override { return m_link.OpenPort(); }
    bool textValueGap() const override { return true; }
    bool answerWithoutCommaIsAnError() const override { return false; }
    QString timeoutText() const override { return VisaLibrary::describe(VI_ERROR_TMO); }
    QString firmwareShown(const QString &identity) const override { return identity; }

private:
    struct Simulator {
        sim::SimTestSet testSet;
        sim::TcpLineFrontEnd frontEnd{testSet};
        QString error;
        bool started = frontEnd.start(0, &error);
    };
    sim::ServerThread<Simulator> m_sim;
    RecordingVisa m_visa;
    Link m_link;
};

// `Link` lets a test watch the link's own calls through a subclass.
using ZR730XKHarness = BasicZR730XKHarness<>;

} // namespace vesk
