#pragma once

#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "SerialLinkContractTest.h"
#include "tools/testset-sim/ConverterFrontEnd.h"
#include "tools/testset-sim/SimTestSet.h"

namespace vesk {

// OmbusSerial on the terminal side of a pseudo-terminal, with the simulated
// converter and test set on the other side.
template <typename Link = OmbusSerial>
class BasicConverterHarness : public SerialLinkHarness {
public:
    explicit BasicConverterHarness(qint16 address = 14) : m_converter(m_testSet, address)
    {
        QString error;
        const bool started = m_converter.start(&error);
        setStarted(started, error);
        m_link.setObjectName(QStringLiteral("OmbusSerial1"));
        m_link.setPortDevice(m_converter.terminalPath());
        m_link.setInstrumentAddress(address);
        // Answered queries must never run out of time on a busy machine; the
        // tests that want a time-out shorten it.
        m_link.setTimeoutValue(20);
    }
    ~BasicConverterHarness() override { m_link.ClosePort(); }

    SerialLinkControl &link() override { return m_link; }
    sim::SimTestSet &testSet() override { return m_testSet; }
    void unplug() override { m_converter.stop(); }
    QByteArray rawReceived() const override { return m_converter.rawReceived(); }
    void clearRawReceived() override { m_converter.clearRawReceived(); }

    OmbusSerial &serial() { return m_link; }
    sim::ConverterFrontEnd &converter() { return m_converter; }

private:
    sim::SimTestSet m_testSet;
    sim::ConverterFrontEnd m_converter;
    Link m_link;
};

// `Link` lets a test watch the link's own calls through a subclass.
using ConverterHarness = BasicConverterHarness<>;

} // namespace vesk
