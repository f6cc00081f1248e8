#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace vesk::sim {

class SimTestSet;
struct ScpiCommand;

// The CDMA test sets a run sets up, on a simulated test set: identity and
// options of each model, the event status bit (16) of a recall of a state
// never saved, set in the test set's own IEEE 488.2 status (a power-on is
// SimTestSet::powerOn), the CDMA call's connected bit, the cell's
// protocol and source, the screen, the readings of the calibrations and the
// calibration event register. Every command of the instrument set-up is
// accepted; anything else stays an error in the test set's error queue.
class SimModels {
public:
    enum class Model { Zr7361C, Zr7361CWithPcs, Zr7361E, W5183A };

    // Installs the model's commands on `testSet`, which must outlive this
    // object. The commands read and change this object's state, so they are
    // taken back when it goes: a test set serving in another thread may still
    // get a late command after a test is done with its model.
    SimModels(SimTestSet &testSet, Model model, const QString &serial = QStringLiteral("US40012345"));
    ~SimModels();
    SimModels(const SimModels &) = delete;
    SimModels &operator=(const SimModels &) = delete;

    // "7361", "7361pcs", "7361e" or "5183"; none for another name.
    static std::optional<Model> modelNamed(const QString &name);

    // ---- state a test may set ----
    // The CDMA call does not drop on CDMA:CALL:END.
    bool callStaysConnected = false;
    bool connected = true;
    // The channel-power meter wants calibrating; a calibration of it fails.
    bool channelPowerUncalibrated = true;
    bool channelCalibrationFails = false;
    // What the phone transmits, in watts, while the average power is zeroed.
    double phonePowerWatts = 0.0001;
    // The FM deviation the demodulator reads, in Hz (no answer when empty).
    std::optional<double> fmDeviationHz = 2000;
    QSet<QString> savedStates;

    // ---- what the set-up left ----
    QString protocol = QStringLiteral("IS-95A");
    QString screen = QStringLiteral("CCNT");
    bool sectorOn = false;
    int channel = 384;

private:
    void install(Model model, const QString &serial);
    void accept(const QStringList &patterns);

    SimTestSet &m_testSet;
    int m_calibrationEvents = 0;
    double m_afgFrequency = 6000;
    bool m_filterIn = false;
};

} // namespace vesk::sim
