/*
 * Holds the step-level services that share the run's RunState: result logging, the operator pause,
 * parameter lookup, abort checks and title lookup. A result goes from LogTestResult, which builds
 * the columns and judges the limits, through LookUpTestTitle into the results list, then into
 * PromptRepeatContinue, whose answer decides whether a count moves. FNFindParm searches the
 * parameter rows already held in ParmQuery. The abort checks read flags in RunState, so whatever
 * sets StopRequested or TerminatedByError stops the run at the next check. Simulated values come
 * from a seeded generator that setRandomSource can replace.
 */
#include "VeskUtils.h"

#include "PrintInfo.h"
#include "RunState.h"
#include "RunWindow.h"
#include "TestAbortError.h"

#include "common/Dialogs.h"
#include "common/EventWait.h"
#include "common/FixedText.h"
#include "common/NumberText.h"

#include <cmath>
#include <random>

namespace vesk {

namespace {

// Width given to FixedText for the measured, lower and upper columns, and of the blank columns
// that hide them.
constexpr int ColumnWidth = 15;
// Ids of texts read through m_state.Text; their wording is not held here.
constexpr int TextRepeat = 10451;
constexpr int TextContinue = 10452;
constexpr int TipRepeat = 12001;
constexpr int TipContinue = 12002;
constexpr int TextPass = 13099;
constexpr int TextFail = 13100;
constexpr int TextPassed = 13101;
constexpr int TextFailed = 13102;
constexpr int TextCouldNotFindParm = 13105;
constexpr int TitleFindParm = 13106;
constexpr int TextRepeatOrContinue = 13107;
constexpr int TextContinueOnly = 13108;
constexpr int TextDiscarded = 13109;
constexpr int TextKnownTestAbort = 13110;
constexpr int TextNoResultsInfo = 13111;
constexpr int TextGenericFailureTest = 13228;
constexpr int TextRunning = 13444;

// The simulated values are the same sequence at every program start.
std::function<double()> fixedSequence()
{
    // Seeded with 1 and held by shared_ptr, so copies of the returned function advance one engine;
    // each call draws one value in [0, 1).
    auto engine = std::make_shared<std::mt19937>(1u);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Recursive matcher behind Like, with t and p as positions in text and pattern; at a star every
// later start in the text, the end included, is tried for the rest of the pattern.
bool likeAt(const QString &text, int t, const QString &pattern, int p, Qt::CaseSensitivity cs)
{
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        if (c == u'*') {
            while (p < pattern.size() && pattern.at(p) == u'*')
                ++p;
            // A trailing star matches whatever text is left, so "ab" against "a*" is true.
            if (p == pattern.size())
                return true;
            for (int k = t; k <= text.size(); ++k) {
                if (likeAt(text, k, pattern, p, cs))
                    return true;
            }
            return false;
        }
        if (t >= text.size())
            return false;
        // '?' takes any one character; other characters are compared one by one under the given
        // case rule.
        if (c != u'?' && QString::compare(QString(c), QString(text.at(t)), cs) != 0)
            return false;
        ++p;
        ++t;
    }
    // The pattern is used up, so it matches only if the text is too: "abc" against "ab" fails.
    return t == text.size();
}

} // namespace

// limitColumn shows an empty column, and LogTestResult skips the bound, when a limit equals one of
// these.
const double VeskUtils::NoLowerLimit = -1.79769313486231E+308;
const double VeskUtils::NoUpperLimit = 1.79769313486231E+308;

VeskUtils::VeskUtils(RunState &state, Dialogs &dialogs, RunWindow &window)
    : m_state(state), m_dialogs(dialogs), m_window(window), m_random(fixedSequence())
{
}

// Loops while LogTestResult reports Repeat, so each repeat redraws the running title, waits a
// second and draws a fresh value; the title is cleared once a result is kept.
void VeskUtils::RunSimulatedTestStep()
{
    bool repeat = true;
    while (repeat) {
        m_state.StatusTitle.RunningTitle(m_state.Text(TextRunning) + u' ' + m_state.CurrentTestName);
        Delay(1);
        // Scales the draw to [0, 100); against limits 0 and 80 a draw of 0.85 gives 85, which
        // fails.
        const double value = m_random() * 100;
        bool passed = false;
        repeat = LogTestResult(m_state.CurrentTestName.trimmed(), value, QStringLiteral("Units"), 0, 80,
                               QStringLiteral("###0.0#"), passed, true);
    }
    m_state.StatusTitle.Clear();
}

// An absent limit gives an empty string; otherwise the formatted limit is read back and rewritten
// in CStr's number form before the units are added.
QString VeskUtils::limitColumn(double limit, double noLimit, const QString &format,
                               const QString &units) const
{
    if (limit == noLimit)
        return QString();
    const QString plain = num::CStr(num::Val(num::Format(limit, format)));
    return FixedText((plain + u' ' + units).trimmed(), ColumnWidth);
}

bool VeskUtils::LogTestResult(const QString &title, double value, const QString &units, double lowerLimit,
                              double upperLimit, const QString &format, bool &passed, bool repeatAllowed)
{
    passed = false;
    QString lower = limitColumn(lowerLimit, NoLowerLimit, format, units);
    QString upper = limitColumn(upperLimit, NoUpperLimit, format, units);

    QString measured;
    // If the caller's format throws, the value is shown with the "####.##" format and without
    // units.
    try {
        measured = FixedText(num::Format(value, format) + u' ' + units, ColumnWidth);
    } catch (const std::exception &) {
        measured = FixedText(num::Format(value, QStringLiteral("####.##")), ColumnWidth);
    }

    // The test set's "no value" is no measurement: it must not pass a lower
    // limit alone (or no limit at all).
    const bool missing = std::isnan(value) || value == NoMeasurementValue;
    const bool hasLower = lowerLimit != NoLowerLimit;
    const bool hasUpper = upperLimit != NoUpperLimit;
    // Both bounds are inclusive: with limits 0 and 80, values 0 and 80 pass and 80.01 fails.
    passed = !missing && (!hasLower || value >= lowerLimit) && (!hasUpper || value <= upperLimit);
    const QString verdict = m_state.Text(passed ? TextPass : TextFail).trimmed();

    // Hiding only blanks the shown columns; the verdict is already taken from the real value and
    // the row keeps its width.
    if (m_window.doNotShowLimits()) {
        lower = QString(ColumnWidth, u' ');
        upper = QString(ColumnWidth, u' ');
    }
    if (m_window.doNotShowMeasuredValue())
        measured = QString(ColumnWidth, u' ');

    // The part before '@' is looked up as a title code and the part from '@' on is appended, so
    // "TX@ch 384" shows TX's title followed by " @ch 384".
    const QString shown = LookUpTestTitle(TextBeforeAt(title), TextFromAt(title));
    m_state.RunResults.Add(shown, measured, lower, upper, verdict);

    const bool repeat = PromptRepeatContinue(repeatAllowed, passed);
    // A repeated result is counted in neither total; the titles are still rewritten with the
    // unchanged counts.
    if (!repeat) {
        if (passed)
            ++m_state.PassCount;
        else
            ++m_state.FailCount;
    }
    m_state.PassedTitle.Title(m_state.Text(TextPassed) + num::Str(qint64(m_state.PassCount)));
    m_state.FailedTitle.Title(m_state.Text(TextFailed) + num::Str(qint64(m_state.FailCount)));
    return repeat;
}

bool VeskUtils::PromptRepeatContinue(bool repeatAllowed, bool passed)
{
    const bool singleStep = fromVbBool(m_state.SingleStep);
    const bool stopOnFail = fromVbBool(m_state.StopOnFail);
    // No pause unless single-stepping, or stop-on-fail is set and the step failed.
    if (!singleStep && (!stopOnFail || passed))
        return false;

    QStringList captions;
    QStringList actions;
    QStringList tips;
    QString instruction;
    // Repeat is offered only for a failed step that allows it; otherwise Continue is the only key.
    if (repeatAllowed && !passed) {
        captions << m_state.Text(TextRepeat);
        actions << QStringLiteral("Repeat");
        tips << m_state.Text(TipRepeat);
        instruction = m_state.Text(TextRepeatOrContinue);
    } else {
        instruction = m_state.Text(TextContinueOnly);
    }
    if (m_state.RunInfo)
        m_state.RunInfo->NewTextBox(instruction);
    captions << m_state.Text(TextContinue);
    actions << QStringLiteral("Continue");
    tips << m_state.Text(TipContinue);

    SoftKeys &keys = m_state.RunSoftKeys;
    keys.setCaptions(captions);
    keys.setReturnActions(actions);
    keys.setToolTipText(tips);
    keys.KeysOn();
    // The wait polls CheckAbort, so a stop request while the keys are shown throws TestAbortError
    // from here.
    keys.WaitForPress([this] { CheckAbort(); });
    keys.KeysOff();
    if (m_state.RunInfo)
        m_state.RunInfo->CloseInfo();

    // No key pressed gives an empty text, which counts as Continue.
    if (keys.KeyPressed().value_or(QString()) != QLatin1String("Repeat"))
        return false;
    // The discarded row stays in the list, marked by the line after it, so
    // the stored run shows that the phone failed once and was tested again;
    // the counts leave it out.
    AddResultLines(m_state.Text(TextDiscarded));
    return true;
}

QVariant VeskUtils::FNFindParm(const QString &code)
{
    const Database::Rows &rows = m_state.ParmQuery;
    const int stepField = rows.fieldIndex(QStringLiteral("Test Step"));
    const int codeField = rows.fieldIndex(QStringLiteral("Code Name"));
    const int valueField = rows.fieldIndex(QStringLiteral("Parm Value"));
    // Only a trailing star is added, so the code acts as a prefix: "TXP" matches "TXPower" but not
    // "MaxTXP".
    const QString pattern = code + u'*';
    // A "Change Global Param" step overrides the plan's global parameters
    // (step 0) for the rest of the run; it does not erase the ones it lacks.
    for (const qint16 step : {m_state.CurrentTestStep, m_state.GlobalParamStep, qint16(0)}) {
        // A missing column ends the search and leads to the not-found message.
        if (stepField < 0 || codeField < 0 || valueField < 0)
            break;
        for (const QVariantList &row : rows.rows) {
            if (row.at(stepField).toInt() == step &&
                Like(row.at(codeField).toString(), pattern, Qt::CaseInsensitive))
                return row.at(valueField);
        }
    }
    m_dialogs.messageBox(m_state.Text(TextCouldNotFindParm) + u' ' + code, m_state.Text(TitleFindParm),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    EventWait::processPendingEvents();
    return NoMeasurementValue;
}

QString VeskUtils::findParmText(const QString &code)
{
    const QVariant value = FNFindParm(code);
    // Only a double is rewritten through CStr; any other type, such as text from the table, is
    // returned as its own string.
    return value.typeId() == QMetaType::Double ? num::CStr(value.toDouble()) : value.toString();
}

void VeskUtils::throwTestAbort() const { throw TestAbortError(m_state.Text(TextKnownTestAbort)); }

bool VeskUtils::abortPending() const
{
    // Either flag is enough; RaiseAbort sets the second, so later checks keep stopping the run.
    return fromVbBool(m_state.StopRequested) || fromVbBool(m_state.TerminatedByError);
}

void VeskUtils::CheckAbort() const
{
    if (abortPending())
        throwTestAbort();
}

void VeskUtils::RaiseAbort() const
{
    // Setting the flag first makes each later CheckAbort throw too, even if this exception is
    // caught.
    m_state.TerminatedByError = VbTrue;
    throwTestAbort();
}

QString VeskUtils::LookUpTestTitle(const QString &titleCode, const QString &suffix)
{
    // Leading blanks are kept as an indent: "  RXS" becomes two blanks followed by RXS's title.
    int blanks = 0;
    while (blanks < titleCode.size() && titleCode.at(blanks) == u' ')
        ++blanks;
    const QString indent = titleCode.left(blanks);
    const QString key = titleCode.trimmed();
    if (fromVbBool(m_state.DemoMode))
        return indent + key + suffix;
    // A query error and an unknown code both reach the message and give an empty title.
    try {
        const Database::Rows rows = m_state.ResultsInfoDb.query(
            QStringLiteral("SELECT \"Test Title\" FROM \"Results Info\" WHERE \"Code Test Title\" = ?"),
            {key});
        if (!rows.isEmpty())
            return indent + rows.rows.first().at(0).toString() + suffix;
    } catch (const std::exception &) {
    }
    m_dialogs.messageBox(m_state.Text(TextNoResultsInfo), QString(), Dialogs::Buttons::Ok);
    return QString();
}

QString VeskUtils::TextBeforeAt(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    return at < 0 ? text : text.left(at);
}

QString VeskUtils::TextFromAt(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    // The suffix starts with a blank and keeps the '@'; text without '@' gives an empty suffix.
    return at < 0 ? QString() : u' ' + trimmed.mid(at);
}

void VeskUtils::AddResultLines(const QString &line1, const std::optional<QString> &line2,
                               const std::optional<QString> &line3)
{
    m_state.RunResults.Add(line1);
    if (line2)
        m_state.RunResults.Add(*line2);
    if (line3)
        m_state.RunResults.Add(*line3);
}

// Seconds become whole milliseconds by rounding: 1.5 gives 1500 ms, 0.0004 gives 0.
void VeskUtils::Delay(double seconds)
{
    // A monotonic wait that lets the window's events run, so the Abort button
    // and the link events are serviced, and that a clock change cannot stretch.
    EventWait::delay(std::llround(seconds * 1000));
}

double VeskUtils::Log10(double x)
{
    // Zero, negatives and NaN all give NoMeasurementValue; the negated test is what lets NaN
    // through to this branch.
    if (!(x > 0))
        return NoMeasurementValue;
    return std::log(x) / std::log(10.0);
}

bool VeskUtils::BitIsSet(qint32 value, qint16 bit)
{
    if (bit < 0 || bit > 31)
        return false;
    // The unsigned cast lets the top bit of a negative value be read: BitIsSet(-1, 31) is true.
    return (quint32(value) >> bit) & 1u;
}

QString VeskUtils::StripNull(const QString &text)
{
    // Cuts at the first NUL character, so "ab" followed by NUL and "cd" gives "ab".
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool VeskUtils::Like(const QString &text, const QString &pattern, Qt::CaseSensitivity cs)
{
    return likeAt(text, 0, pattern, 0, cs);
}

bool VeskUtils::isGenericFailureOnly(const QString &firstTestName, int unitCount) const
{
    // A plan of one unit, or of none, whose first test is the generic failure step.
    return isGenericFailureStep(firstTestName) && unitCount <= 1;
}

bool VeskUtils::isGenericFailureStep(const QString &testName) const
{
    // The name is trimmed and compared with the text of id TextGenericFailureTest.
    return testName.trimmed() == m_state.Text(TextGenericFailureTest);
}

} // namespace vesk
