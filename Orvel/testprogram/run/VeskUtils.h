#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace vesk {

class Dialogs;
class RunWindow;
struct RunState;

// What every step of a run uses: recording a result against its limits, the
// operator's pause after a result, the step parameters, the stop checks, the
// result titles and a few number and text helpers.
class VeskUtils {
public:
    // The no-limit values: exactly these doubles, compared for equality.
    static const double NoLowerLimit;
    static const double NoUpperLimit;
    // What a missing parameter, a missing measurement and Log10 of x <= 0 give.
    static constexpr double NoMeasurementValue = 9.91e37;

    VeskUtils(RunState &state, Dialogs &dialogs, RunWindow &window);

    // The simulated test step of every ordinary step: a value in [0, 100)
    // against 0 to 80 "Units", repeated while the operator chooses Repeat.
    void RunSimulatedTestStep();
    // Judges the value, adds the result row, pauses when the options ask for
    // it and counts the result unless the operator chose Repeat (returned).
    // A missing measurement (9.91E+37 or not a number) never passes.
    bool LogTestResult(const QString &title, double value, const QString &units, double lowerLimit,
                       double upperLimit, const QString &format, bool &passed, bool repeatAllowed);
    // Shows Repeat (failed, repeat allowed) and Continue when the options ask
    // for a pause; true when Repeat was pressed.
    bool PromptRepeatContinue(bool repeatAllowed, bool passed);

    // The [Parm Value] of the current step's first parameter whose code name
    // begins with `code` (a leading "*" matches anywhere), else of the
    // global-parameter step, else of the plan's global parameters (step 0);
    // 9.91E+37 with a message when none has one.
    QVariant FNFindParm(const QString &code);
    // FNFindParm's value as text, a number written the way the station
    // writes numbers ("9.91E+37" when none is found).
    QString findParmText(const QString &code);

    // Whether the operator asked to stop or the test set reported an error
    // (a test-set error notice says testing will terminate, so it stops the
    // run at the next check as a stop request does).
    bool abortPending() const;
    // Throws TestAbortError when an abort is pending.
    void CheckAbort() const;
    // Marks the run as ended by an error and throws TestAbortError.
    [[noreturn]] void RaiseAbort() const;
    [[noreturn]] void throwTestAbort() const;

    // The displayed title of a result: the code's leading blanks, the title
    // the results information gives the code (the code itself in
    // demonstration mode), then the suffix. Empty, with a message, when the
    // lookup fails.
    QString LookUpTestTitle(const QString &titleCode, const QString &suffix);
    static QString TextBeforeAt(const QString &text);
    static QString TextFromAt(const QString &text);

    void AddResultLines(const QString &line1, const std::optional<QString> &line2 = std::nullopt,
                        const std::optional<QString> &line3 = std::nullopt);

    // Lets window events run for `seconds` (monotonic; at least one turn).
    static void Delay(double seconds);
    static double Log10(double x);
    static bool BitIsSet(qint32 value, qint16 bit);
    static QString StripNull(const QString &text);
    // Pattern match with "*" (any text) and "?" (one character).
    static bool Like(const QString &text, const QString &pattern, Qt::CaseSensitivity cs);

    // A plan whose only unit is the generic failure test: it opens no link,
    // sets nothing up on the test set and gets no completion title.
    bool isGenericFailureOnly(const QString &firstTestName, int unitCount) const;
    // The step that records a phone failing without a measurement.
    bool isGenericFailureStep(const QString &testName) const;

    // Test seam: the source of the simulated values in [0, 1).
    void setRandomSource(std::function<double()> source) { m_random = std::move(source); }

private:
    QString limitColumn(double limit, double noLimit, const QString &format, const QString &units) const;

    RunState &m_state;
    Dialogs &m_dialogs;
    RunWindow &m_window;
    std::function<double()> m_random;
};

} // namespace vesk
