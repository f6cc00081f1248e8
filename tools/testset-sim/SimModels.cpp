/*
 * Gives a SimTestSet the command set of one of four test-set models: identity and options, a long
 * list of set-up commands that are simply accepted, and handlers that read and change the public
 * fields a test sets or inspects. Every handler is registered with this object as owner, so the
 * destructor can take them all back from the test set. Handlers added later to the test set are
 * searched first, so a test can still override any of these after construction. The private fields
 * carry state between commands, such as the audio generator frequency and filter that shape the FM
 * reading.
 */
#include "SimModels.h"

#include "SimTestSet.h"

namespace vesk::sim {

namespace {
using Outcome = SimTestSet::Outcome;

// Standard event status bit raised when REC names a state that was never saved.
constexpr int EsrRecallFailed = 16;
// ORed into the calibration event register when a channel-power calibration fails.
constexpr int CalibrationFailed = 64;
// Condition bit reported by STATus:CDMA:CONDition? while the call is up.
constexpr int ConnectedBit = 8;

// Empty when the command has no parameter, so SAVE, CLE and REC without one all work on the empty
// name.
QString textOf(const ScpiCommand &command)
{
    return command.parameters.isEmpty() ? QString() : command.parameters.first().text;
}
// 0 when there is no parameter or the first one does not read as a number.
double numberOf(const ScpiCommand &command)
{
    return command.parameters.isEmpty() ? 0 : command.parameters.first().toDouble();
}
// Only "ON" or "1", in any letter case, count as on; no parameter, "OFF", "0" or anything else
// reads as off.
bool isOn(const ScpiCommand &command)
{
    const QString text = textOf(command).toUpper();
    return text == u"ON" || text == u"1";
}
// No error and the given text as the answer.
Outcome answer(const QString &text) { return {text, {}}; }
// Up to ten significant digits: 0.0001 gives "0.0001", -20.5 gives "-20.5", 8 gives "8".
Outcome answer(double value) { return {QString::number(value, 'g', 10), {}}; }
} // namespace

SimModels::SimModels(SimTestSet &testSet, Model model, const QString &serial) : m_testSet(testSet)
{
    // Commands exist from construction on, so a test set already serving sees them at once.
    install(model, serial);
}

// Waits for a handler that is running and leaves none that could still touch this object.
SimModels::~SimModels() { m_testSet.removeCommands(this); }

std::optional<SimModels::Model> SimModels::modelNamed(const QString &name)
{
    // Case-insensitive: "7361PCS" gives Zr7361CWithPcs.
    const QString n = name.toLower();
    if (n == u"7361")
        return Model::Zr7361C;
    if (n == u"7361pcs")
        return Model::Zr7361CWithPcs;
    if (n == u"7361e")
        return Model::Zr7361E;
    if (n == u"5183")
        return Model::W5183A;
    return std::nullopt;
}

// Each pattern gets a handler with no error and an empty answer; only the exact set commands
// listed are registered, not their queries.
void SimModels::accept(const QStringList &patterns)
{
    for (const QString &pattern : patterns)
        m_testSet.addCommand(
            pattern, [](const ScpiCommand &) { return Outcome{}; }, this);
}

void SimModels::install(Model model, const QString &serial)
{
    // The serial replaces %1 in the identity, e.g. "ZR,7361C,US40012345,A.02.11" by default.
    SimTestSet &testSet = m_testSet;
    switch (model) {
    case Model::Zr7361C:
        testSet.setIdentity(QStringLiteral("ZR,7361C,%1,A.02.11").arg(serial));
        testSet.setOptions(QStringLiteral("6KHZ BPF,C-MESSAGE,0,0"));
        break;
    case Model::Zr7361CWithPcs:
        testSet.setIdentity(QStringLiteral("ZR,7361C,%1,A.02.11").arg(serial));
        testSet.setOptions(QStringLiteral("6KHZ BPF,C-MESSAGE,0,63019"));
        break;
    case Model::Zr7361E:
        testSet.setIdentity(QStringLiteral("ZR,7361E,%1,B.01.04").arg(serial));
        testSet.setOptions(QStringLiteral("0,6KHZ BPF,C-MESSAGE,0,63019"));
        break;
    case Model::W5183A:
        testSet.setIdentity(QStringLiteral("W,5183A,%1,C.03.00").arg(serial));
        testSet.setOptions(QStringLiteral("0,6KHZ BPF,C-MESSAGE,0"));
        break;
    }

    // Commands whose effect no reading of the set-up depends on.
    accept({QStringLiteral("CONF:SRL"),
            QStringLiteral("CDMA:MOBile:DAT"),
            QStringLiteral("CDMA:MOBile:MSID"),
            QStringLiteral("CDMA:MOBile:FER:REP:BY:ERR:STATe"),
            QStringLiteral("CDMA:MOBile:FER:REP:BY:FRAM:STATe"),
            QStringLiteral("TRIG:MODE:RETR"),
            QStringLiteral("TRIG:MODE:SETT"),
            QStringLiteral("CONF:MEAS:IND"),
            QStringLiteral("AFG1:FM:STATe"),
            QStringLiteral("AFG1:FM"),
            QStringLiteral("AFG1:DEST"),
            QStringLiteral("AFAN:SPE:MODE"),
            QStringLiteral("AFAN:SPE:VOL"),
            QStringLiteral("AFAN:INP"),
            QStringLiteral("AFAN:DET"),
            QStringLiteral("RFAN:TMODE"),
            QStringLiteral("RFAN:SQU"),
            QStringLiteral("RFAN:IFBW"),
            QStringLiteral("RFAN:FREQ"),
            QStringLiteral("RFAN:INP"),
            QStringLiteral("RFAN:PME:ZERO"),
            QStringLiteral("RFG:FREQ"),
            QStringLiteral("RFG:AMPL"),
            QStringLiteral("RFG:OUTP"),
            QStringLiteral("CONF:RFD"),
            QStringLiteral("CONF:RFCS"),
            QStringLiteral("CONF:OMODE"),
            QStringLiteral("CONF:OFR"),
            QStringLiteral("CONF:ACST"),
            QStringLiteral("CONF:MMT"),
            QStringLiteral("CONF:RFS:CAL"),
            QStringLiteral("CONF:OFL:MODE"),
            QStringLiteral("CONF:OFL:DUPL"),
            QStringLiteral("CONF:OFL:ANT"),
            QStringLiteral("CONF:OFL:RFIN"),
            QStringLiteral("MEAS:AFR:ACL:STATe"),
            QStringLiteral("MEAS:AFR:FM:STATe"),
            QStringLiteral("MEAS:AFR:FREQ:STATe"),
            QStringLiteral("MEAS:AFR:SINAD:STATe"),
            QStringLiteral("MEAS:RFR:FREQ:ERR:STATe"),
            QStringLiteral("MEAS:RFR:POW:STATe"),
            QStringLiteral("MEAS:CDM:AVGP:STATe"),
            QStringLiteral("MEAS:CDM:AVGP:ZERO"),
            QStringLiteral("MEAS:CDM:CHAN:STATe"),
            QStringLiteral("MEAS:CDM:CHAN:INT"),
            QStringLiteral("MEAS:CDM:FER:STATe"),
            QStringLiteral("MEAS:CDM:RHO:STATe"),
            QStringLiteral("MEAS:CDM:CAR:FEED:STATe"),
            QStringLiteral("MEAS:CDM:AMPL:ERR:STATe"),
            QStringLiteral("MEAS:CDM:FREQ:ERR:STATe"),
            QStringLiteral("MEAS:CDM:PHAS:ERR:STATe"),
            QStringLiteral("MEAS:CDM:TIME:OFFS:STATe"),
            QStringLiteral("DEC:LEV:FM"),
            QStringLiteral("CDMA:CALL:TRAF:DATA:MODE"),
            QStringLiteral("CDMA:CALL:TRAF:DATA:RATE"),
            QStringLiteral("CDMA:CELL:ASEC:BWP"),
            QStringLiteral("CDMA:CELL:ASEC:PIL"),
            QStringLiteral("CDMA:CELL:ASEC:SYNC"),
            QStringLiteral("CDMA:CELL:ASEC:PAG"),
            QStringLiteral("CDMA:CELL:ASEC:TRAF"),
            QStringLiteral("CDMA:CELL:CONF:PAGE:RATE"),
            QStringLiteral("CDMA:CELL:CONF:INIT:POW"),
            QStringLiteral("CDMA:CELL:CONF:NOM:POW"),
            QStringLiteral("CDMA:CELL:CONF:STEP:POW"),
            QStringLiteral("CDMA:CELL:CONF:PUR"),
            QStringLiteral("CDMA:CELL:CONF:TREG:MODE"),
            QStringLiteral("CDMA:CELL:CONF:PAMS"),
            QStringLiteral("CDMA:CELL:CONF:NID"),
            QStringLiteral("CDMA:CELL:CONF:SID"),
            QStringLiteral("CDMA:CELL:CONF:BID"),
            QStringLiteral("CDMA:CELL:CONF:RNID"),
            QStringLiteral("CDMA:CELL:CONF:RSID"),
            QStringLiteral("CDMA:CELL:CONF:EMODE"),
            QStringLiteral("CDMA:TX:POW:MEAS"),
            QStringLiteral("DISP:FER:INT:RES")});

    // Registers with this as owner so the destructor removes it with the rest.
    const auto on = [this](const char *pattern, SimTestSet::Handler handler) {
        m_testSet.addCommand(QLatin1String(pattern), std::move(handler), this);
    };
    on("CDMA:CALL:END", [this](const ScpiCommand &) {
        // With callStaysConnected set the end of the call is accepted but the connected bit stays.
        if (!callStaysConnected)
            connected = false;
        return Outcome{};
    });
    on("STATus:CDMA:CONDition?",
       [this](const ScpiCommand &) { return answer(connected ? ConnectedBit : 0); });
    on("STATus:CDMA:EVENt?", [](const ScpiCommand &) { return answer(0); });
    on("STATus:OPERation:CONDition?", [](const ScpiCommand &) { return answer(0); });
    // Read-and-clear: a second query right after answers 0 unless a calibration failed in between.
    on("STATus:CALibration:EVENt?", [this](const ScpiCommand &) {
        const int events = m_calibrationEvents;
        m_calibrationEvents = 0;
        return answer(events);
    });
    on("CONF:DATE?", [](const ScpiCommand &) { return answer(QStringLiteral("121226")); });
    on("CONF:TIME?", [](const ScpiCommand &) { return answer(QStringLiteral("22.15")); });
    on("DISP", [this](const ScpiCommand &c) {
        // Stored in upper case, so "ccnt" sent reads back from DISP? as "CCNT".
        screen = textOf(c).toUpper();
        return Outcome{};
    });
    on("DISP?", [this](const ScpiCommand &) { return answer(screen); });
    on("SAVE", [this](const ScpiCommand &c) {
        // Names are kept exactly as sent; the set comparison is case-sensitive.
        savedStates.insert(textOf(c));
        return Outcome{};
    });
    on("CLE", [this](const ScpiCommand &c) {
        savedStates.remove(textOf(c));
        return Outcome{};
    });
    on("REC", [this](const ScpiCommand &c) {
        // Only the event status bit is set; no error goes to the error queue and nothing else
        // changes.
        if (!savedStates.contains(textOf(c)))
            m_testSet.raiseEvents(EsrRecallFailed);
        return Outcome{};
    });
    on("CDMA:CELL:PROT", [this](const ScpiCommand &c) {
        protocol = textOf(c).toUpper();
        return Outcome{};
    });
    // Answered in double quotes like a string parameter: "IS-95A" by default.
    on("CDMA:CELL:PROT?", [this](const ScpiCommand &) { return answer(u'"' + protocol + u'"'); });
    on("CDMA:CELL:ASEC:STATe", [this](const ScpiCommand &c) {
        sectorOn = isOn(c);
        return Outcome{};
    });
    on("CDMA:CELL:ASEC:STATe?", [this](const ScpiCommand &) { return answer(sectorOn ? 1 : 0); });
    on("CDMA:RFCH", [this](const ScpiCommand &c) {
        // Cut to a whole number: 384.7 gives 384.
        channel = int(numberOf(c));
        return Outcome{};
    });
    on("AFG1:FREQ", [this](const ScpiCommand &c) {
        // Kept in base units; "6 KHZ" and "6000" both give 6000, which the FM reading compares
        // exactly.
        m_afgFrequency = numberOf(c);
        return Outcome{};
    });
    on("AFAN:FILT1", [this](const ScpiCommand &c) {
        // Both filter slots write the same flag, so the last FILT command wins: FILT1 "6KHZ BPF"
        // then FILT2 "C-MESSAGE" leaves the filter out.
        m_filterIn = textOf(c).toUpper() == u"6KHZ BPF";
        return Outcome{};
    });
    on("AFAN:FILT2", [this](const ScpiCommand &c) {
        m_filterIn = textOf(c).toUpper() == u"6KHZ BPF";
        return Outcome{};
    });
    on("MEAS:AFR:FM?", [this](const ScpiCommand &) {
        if (!fmDeviationHz)
            return answer(QStringLiteral("9.91E+37"));
        // The band-pass filter takes a little off, more off its centre.
        const double loss = !m_filterIn ? 0 : (m_afgFrequency == 6000 ? 10 : 40);
        // With the default 2000 Hz and the filter in: 1990 at a 6000 Hz generator, 1960 at any
        // other frequency; 2000 with the filter out.
        return answer(*fmDeviationHz - loss);
    });
    on("MEAS:RFR:POW?", [this](const ScpiCommand &) { return answer(phonePowerWatts); });
    on("MEAS:CDM:CHAN?", [](const ScpiCommand &) { return answer(-20.5); });
    on("MEAS:CDM:CHAN:UNC?",
       [this](const ScpiCommand &) { return answer(channelPowerUncalibrated ? 1 : 0); });
    // A failure keeps the meter uncalibrated and adds bit 64 to the register; a success clears the
    // flag and the whole register.
    on("MEAS:CDM:CHAN:CAL", [this](const ScpiCommand &) {
        if (channelCalibrationFails) {
            m_calibrationEvents |= CalibrationFailed;
        } else {
            channelPowerUncalibrated = false;
            m_calibrationEvents = 0;
        }
        return Outcome{};
    });
}

} // namespace vesk::sim
