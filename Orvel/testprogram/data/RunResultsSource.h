#pragma once

#include <QString>

namespace vesk {

// One line of the run's results list as the list shows it: the first column
// (a title, or a line marked "#", "!", "@" or "~"), the four value columns,
// and the small-icon number that tells the kind of line (0 for none).
struct ResultLine {
    QString title;
    QString measured;
    QString lowerLimit;
    QString upperLimit;
    QString verdict;
    int smallIcon = 0;
    // A failure record's line: its measured column holds the failure code
    // chosen, not a measurement, so the option not to show measured values
    // does not keep it out of a stored run.
    bool failureCode = false;

    // A failure record's line for a chosen code: its description, and the
    // code in the measured column.
    static ResultLine ofFailureCode(const QString &description, const QString &code)
    {
        ResultLine line{description, code, {}, {}, {}, 0};
        line.failureCode = true;
        return line;
    }
};

// What a stored run is made of beyond the shared state the data layer holds
// itself (the plan and phone model of DefPublics): the rest of the run state,
// the main window's customer fields and options, and the results list. The
// run layer and the Run tab implement it; the results store only reads it.
class RunResultsSource {
public:
    virtual ~RunResultsSource() = default;

    // Technology of the test application ("CDMA", "GSM" or "TDMA").
    virtual QString phoneType() const = 0;
    // Customer fields 1 to 10: first name, last name, address 1, address 2,
    // city, zip, extension, comments, store id, operator name.
    virtual QString customerInfo(int index) const = 0;
    virtual QString customerState() const = 0;
    // The masked phone-number fields, as the controls give their text.
    virtual QString phoneNumber() const = 0;
    virtual QString altPhoneNumber() const = 0;
    virtual bool doNotShowMeasuredValue() const = 0;
    virtual bool doNotShowLimits() const = 0;

    // The run state.
    virtual QString phoneESN() const = 0;
    virtual qint32 passCount() const = 0;
    virtual qint32 failCount() const = 0;
    virtual QString testSetModel() const = 0;
    virtual QString testSetFirmware() const = 0;
    virtual QString testSetSerial() const = 0;
    virtual bool terminatedByError() const = 0;

    // The results list, first line first.
    virtual int resultLineCount() const = 0;
    virtual ResultLine resultLine(int index) const = 0;
};

} // namespace vesk
