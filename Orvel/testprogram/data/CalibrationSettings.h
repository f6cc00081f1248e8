#pragma once

#include <QString>

namespace vesk {

class SettingsStore;

// The test set's calibration state and the identity of the last test set,
// kept in the machine store (sections "Calibration" and "Initialize") so that
// a test set already calibrated need not be calibrated again after a restart.
// The run layer holds one of these as part of the test set's state; start-up
// loads it, and the test-set set-up and shut-down save it.
struct CalibrationSettings {
    static constexpr int MinLength = 34;

    // Section "Calibration".
    bool AnalogZero = false;
    bool FilterCal = false;
    bool RFGenCal = false;
    // Always MinLength characters, padded with blanks.
    QString MIN = QString(MinLength, u' ');
    QString OldDate = QStringLiteral("10190");
    QString OldTime = QStringLiteral("0.01");
    float SixkhzBPF5970 = 0;
    float SixkhzBPF6000 = 0;
    float SixkhzBPF6030 = 0;
    // Section "Initialize".
    bool FastSetup = false;
    // Stored as "SerialNumber".
    QString TestSetSerial = QStringLiteral("US00000000");

    // Reads every value; a missing or empty one takes its default, and one
    // that cannot be read as its kind takes its default with a warning line.
    static CalibrationSettings LoadCalibrationSettings(const SettingsStore &store);
    // Writes every value (MIN as it stands, the serial trimmed) and puts the
    // files on disk; false when they could not be written (store.lastProblem()
    // says why).
    [[nodiscard]] bool SaveCalibrationSettings(SettingsStore &store) const;
};

} // namespace vesk
