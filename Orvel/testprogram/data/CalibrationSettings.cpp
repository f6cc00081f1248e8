#include "CalibrationSettings.h"

#include "SettingsStore.h"

#include "common/FixedText.h"

namespace vesk {

namespace {

using C = CalibrationSettings;
using Scope = SettingsStore::Scope;

const QString Calibration = QStringLiteral("Calibration");
const QString Initialize = QStringLiteral("Initialize");

struct BoolKey {
    const QString &section;
    const char *name;
    bool C::*member;
};
const BoolKey flags[] = {
    {Calibration, "AnalogZero", &C::AnalogZero},
    {Calibration, "FilterCal", &C::FilterCal},
    {Calibration, "RFGenCal", &C::RFGenCal},
    {Initialize, "FastSetup", &C::FastSetup},
};

struct SingleKey {
    const char *name;
    float C::*member;
};
const SingleKey filterReadings[] = {
    {"SixkhzBPF5970", &C::SixkhzBPF5970},
    {"SixkhzBPF6000", &C::SixkhzBPF6000},
    {"SixkhzBPF6030", &C::SixkhzBPF6030},
};

} // namespace

CalibrationSettings CalibrationSettings::LoadCalibrationSettings(const SettingsStore &store)
{
    CalibrationSettings c;
    for (const BoolKey &flag : flags)
        c.*flag.member =
            store.boolean(Scope::Machine, flag.section, QLatin1String(flag.name), c.*flag.member);
    c.MIN = FixedText(store.GetAppSetting(Calibration, QStringLiteral("MIN"), QString()), MinLength);
    c.OldDate = store.GetAppSetting(Calibration, QStringLiteral("OldDate"), c.OldDate);
    c.OldTime = store.GetAppSetting(Calibration, QStringLiteral("OldTime"), c.OldTime);
    for (const SingleKey &reading : filterReadings)
        c.*reading.member =
            store.single(Scope::Machine, Calibration, QLatin1String(reading.name), c.*reading.member);
    c.TestSetSerial = store.GetAppSetting(Initialize, QStringLiteral("SerialNumber"), c.TestSetSerial);
    return c;
}

bool CalibrationSettings::SaveCalibrationSettings(SettingsStore &store) const
{
    for (const BoolKey &flag : flags)
        store.setBoolean(Scope::Machine, flag.section, QLatin1String(flag.name), this->*flag.member);
    store.SaveAppSetting(Calibration, QStringLiteral("MIN"), MIN);
    store.SaveAppSetting(Calibration, QStringLiteral("OldDate"), OldDate);
    store.SaveAppSetting(Calibration, QStringLiteral("OldTime"), OldTime);
    for (const SingleKey &reading : filterReadings)
        store.setSingle(Scope::Machine, Calibration, QLatin1String(reading.name), this->*reading.member);
    store.SaveAppSetting(Initialize, QStringLiteral("SerialNumber"), TestSetSerial.trimmed());
    return store.Flush();
}

} // namespace vesk
