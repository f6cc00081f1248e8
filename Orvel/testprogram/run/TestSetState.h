#pragma once

#include "Orvel/testprogram/data/CalibrationSettings.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vesk {

// What the station knows about the test set between runs: the stored
// calibration values (loaded at start-up, saved after each set-up and at
// shut-down) and what the last set-up found out about the instrument.
//
// TestSetSerial here is the serial of the last instrument that was set up,
// as stored; the run state's TestSetSerial is the identity the current run
// records (a demonstration's fixed identity never reaches this one).
//
// OldDate holds the station's UTC time of the last channel-power calibration
// (ISO 8601); the calibrations that lapse do so 24 hours after it.
struct TestSetState : CalibrationSettings {
    // The level that no source level can equal: none set yet.
    static constexpr double NoSourceLevel = 1.79769313486231E+308;

    bool ChannelPowerCal = false;
    // The RF channel standard of the last channel-power calibration.
    QString CalibratedStandard;
    bool TestSetIs7361E = false;
    bool TestSetIs5183 = false;
    bool HasPcsInterface = false;
    // The optional audio filters in slots 1 and 2, as *OPT? names them.
    QString AudioFilter1;
    QString AudioFilter2;
    // 0 narrow "M", 1 narrow "L", 2 narrow "U", 3 wide.
    qint32 NarrowChannelType = 0;
    double LastCdmaSourceLevel = NoSourceLevel;
    // The channel last sent to the test set (CDMA:RFCH), none before a set-up.
    std::optional<qint32> ChannelOnTestSet;
};

} // namespace vesk
