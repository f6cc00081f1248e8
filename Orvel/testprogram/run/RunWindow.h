#pragma once

#include <QString>

namespace vesk {

// What the run needs of the main window. The window owns the controls and
// calls the run driver from its Start and Abort buttons and its plan list; the
// driver reaches the window only through this interface.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    // ---- the Run tab's customer fields, as a saved run stores them ----
    // Technology of the test application ("CDMA", "GSM" or "TDMA").
    virtual QString phoneType() const = 0;
    // Customer fields 1 to 10 (see RunResultsSource).
    virtual QString customerInfo(int index) const = 0;
    virtual QString customerState() const = 0;
    virtual QString phoneNumber() const = 0;
    virtual QString altPhoneNumber() const = 0;

    // ---- run options (check boxes) ----
    virtual bool doNotShowMeasuredValue() const = 0; // chkDoNotShowMeasuredValue
    virtual bool doNotShowLimits() const = 0;        // chkDoNotShowLimits
    virtual bool showPassFailScreen() const = 0;     // chkShowPassFailScr
    virtual bool keepAbortedRuns() const = 0;        // chkConfKeepAborted
    virtual bool printSummary() const = 0;           // chkConfPrintSummary
    virtual bool printResults() const = 0;           // chkConfPrintResults

    // ---- what the run does to the window ----
    virtual void SaveSettings() = 0;
    virtual void ClearStatusBar() = 0;
    // Running: the customer frames hidden, the list shown, only Abort shown
    // (cmdView's caption 10442, fraStart 940 high). Idle: Start and View back,
    // fraStart 2535 high.
    virtual void setRunLayout(bool running) = 0;
    // mnuView, mnuFilePrintSummary, mnuFilePrintResults, mnuFileSummaryToFile,
    // mnuFileResultsToFile and mnuHelp.
    virtual void setRunMenusEnabled(bool enabled) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressVisible(bool visible) = 0;
    // The pass/fail banner over the main window.
    virtual void showBanner(bool passed) = 0;
    // Copies the customer fields into the report query fields.
    virtual void CopyCustToQuery() = 0;
};

} // namespace vesk
