/*
 * Turns the report search form into a selection formula for the report layer, and keeps each
 * field's history of values. BuildSelectionFormula returns one of three things: a run-ID
 * condition, the advanced text as it stands, or one clause per filled field plus the phone mask,
 * joined with AND. Before building, it reads the field texts, the advanced text, the three flags
 * and phoneText, all set by the form. It adds each value it uses to that field's history. The
 * static item lists feed the advanced editor, where InsertAdvSearchItem puts a chosen item in
 * place of the selection.
 */
#include "QueryFields.h"

#include "Orvel/testprogram/data/SearchText.h"
#include "Orvel/testprogram/data/SummaryColumns.h"

#include <QRegularExpression>
#include <stdexcept>

namespace vesk {

namespace {

// The Summary column each field searches, in field order.
constexpr SummaryColumns::Column Columns[QueryFields::FieldCount] = {
    SummaryColumns::FirstName,    SummaryColumns::LastName,   SummaryColumns::Address1,
    SummaryColumns::Address2,     SummaryColumns::City,       SummaryColumns::State,
    SummaryColumns::Zip,          SummaryColumns::PhoneSN,    SummaryColumns::StoreID,
    SummaryColumns::Date,         SummaryColumns::TotalPass,  SummaryColumns::PhoneType,
    SummaryColumns::OperatorName, SummaryColumns::TotalFail,  SummaryColumns::PhoneModel,
    SummaryColumns::TestPlan,     SummaryColumns::TestAborted};

// Wraps the column's name from SummaryColumns as {Summary.<name>}, the form every field clause
// starts with.
QString tagOf(SummaryColumns::Column column)
{
    return QStringLiteral("{Summary.%1}").arg(SummaryColumns::name(column));
}

// One hint per field, in the same order as Columns. Fields 3 and 4 share one, as do fields 11 and
// 14.
const int Hints[QueryFields::FieldCount] = {13048, 13049, 13050, 13050, 13051, 13052, 13053, 13056, 13057,
                                            13058, 13059, 13060, 13061, 13059, 13062, 13063, 13064};

// The date and count fields go into the formula unquoted, so they must be
// what they claim to be: anything else would become part of the condition.
bool isDateEntry(const QString &value)
{
    // Four digits, a comma, one or two digits, a comma, one or two digits, and nothing else. A
    // dash or any trailing word fails, so only digits and commas reach Date().
    static const QRegularExpression date(QStringLiteral("^\\d{4},\\d{1,2},\\d{1,2}$"));
    return date.match(value).hasMatch();
}

bool isCountEntry(const QString &value)
{
    // An optional operator, blanks, then digits to the end: "12", ">=3" and "<> 4" pass, while "3
    // OR 1" fails. Two-character operators are listed first so that "<=" is not read as "<"
    // followed by "=".
    static const QRegularExpression count(QStringLiteral("^(<=|>=|<>|=|<|>)?\\s*\\d+$"));
    return count.match(value).hasMatch();
}

// A serial number as it is stored: the digits and " HEX". The operator may
// type the digits alone or the serial as the report prints it, suffix and all
// (in any case, with any blanks before it).
QString storedSerial(const QString &typed)
{
    // The text is trimmed first, so the suffix needs a blank before it within the value. "1234 hex
    // " becomes "1234 HEX", and "1234" also becomes "1234 HEX".
    static const QRegularExpression suffix(QStringLiteral("\\s+HEX\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString digits = typed.trimmed();
    digits.remove(suffix);
    return digits + QStringLiteral(" HEX");
}

bool hasComparison(const QString &value)
{
    // Any "=", "<" or ">" anywhere counts. The caller then writes the value straight after the tag
    // instead of adding " = ".
    return value.contains(u'=') || value.contains(u'<') || value.contains(u'>');
}

} // namespace

// Maps the one-based field index to its array slot: 1 gives 0 and 17 gives 16. Both 0 and 18
// throw.
int QueryFields::slot(int index)
{
    if (index < 1 || index > FieldCount)
        throw std::out_of_range("query field index outside 1..17");
    return index - 1;
}

QString QueryFields::tag(int index) { return tagOf(Columns[slot(index)]); }

// Unlike slot, this never throws: an index outside the range gets the fallback hint.
int QueryFields::hintId(int index) { return index >= 1 && index <= FieldCount ? Hints[index - 1] : 13065; }

QString QueryFields::ReplaceQuotes(const QString &text)
{
    QString result = text;
    // Since "*" is also the wildcard, "O'Neil" becomes "O*Neil" and is then searched with LIKE
    // 'O*NEIL'.
    result.replace(u'\'', u'*').replace(u'`', u'*');
    return result;
}

void QueryFields::AddToHistory(QStringList &history, const QString &value)
{
    // A value is not added when an entry already compares equal to it under SearchText::compare.
    // New values go first, and the oldest entries past HistorySize are dropped.
    for (const QString &item : history) {
        if (SearchText::compare(item, value) == 0)
            return;
    }
    history.prepend(value);
    while (history.size() > HistorySize)
        history.removeAt(HistorySize);
}

QueryFields::Formula QueryFields::BuildSelectionFormula(bool byRun, qint32 lastRecord)
{
    // With lastRecord 42, the formula is "{Summary.runId}=42" and the fields are ignored.
    if (byRun)
        return {QStringLiteral("{Summary.runId}=") + QString::number(lastRecord), {}};
    // The advanced text is used only when all three flags hold. Otherwise the fields decide the
    // formula, even if advanced text exists.
    if (advancedSelected && searchTypeVisible && reportTabCurrent)
        return {advancedText, {}};

    QString formula;
    for (int i = 1; i <= FieldCount; ++i) {
        // A quote can never end a quoted value early, however the text got here.
        const QString typed = ReplaceQuotes(text(i));
        // A blank field adds no clause and no history. The text still holds "*" and not a quote
        // here, so a quote in the field makes the clause a LIKE.
        if (typed.trimmed().isEmpty())
            continue;
        const QString g = tag(i);
        const QString v = typed.trimmed();
        const bool wildcard = typed.contains(u'*');
        // Both forms compare against the stored serial, so typed digits alone still match "… HEX".
        if (i == SerialField) {
            const QString serial = storedSerial(v);
            formula += wildcard ? QStringLiteral("Uppercase(%1) LIKE '%2' AND ").arg(g, serial.toUpper())
                                : QStringLiteral("%1 = '%2' AND ").arg(g, serial);
        } else if (i == DateField) {
            // This returns at once with an empty formula. Fields before this one have already been
            // added to their histories.
            if (!isDateEntry(v))
                return {{}, QStringLiteral("The test date '%1' is not in the form yyyy,mm,dd.").arg(v)};
            formula += QStringLiteral("%1 = Date(%2) AND ").arg(g, v);
        } else if (i == PassedField || i == FailedField) {
            if (!isCountEntry(v))
                return {{},
                        QStringLiteral("The count '%1' is not a whole number or a comparison with one "
                                       "(for example >=3).")
                            .arg(v)};
            // ">=3" gives "{tag}>=3 AND ", while "3" gives "{tag} = 3 AND ". Counts and dates stay
            // unquoted.
            formula += hasComparison(typed) ? g + v + QStringLiteral(" AND ")
                                            : QStringLiteral("%1 = %2 AND ").arg(g, v);
        } else {
            formula += wildcard ? QStringLiteral("Uppercase(%1) LIKE '%2' AND ").arg(g, v.toUpper())
                                : QStringLiteral("%1 = '%2' AND ").arg(g, v);
        }
        // The history keeps the field's raw text, untrimmed and with any quotes, not the cleaned
        // value. The state field gets its history from StateLostFocus instead.
        if (i != StateField && i != AbortedField)
            AddToHistory(m_history[slot(i)], text(i));
    }

    const QString phone = ReplaceQuotes(phoneText);
    // The mask's empty text means no phone condition. ClearAll sets exactly that text, so a
    // cleared form adds no phone clause.
    if (phone.trimmed() != phoneEmptyText) {
        if (phone.contains(u'_')) {
            // "_" marks an unfilled position of the mask; only this clause
            // turns it into the single-character wildcard, so an underscore
            // in another field's value stays what it is.
            QString pattern = phone.trimmed().toUpper();
            pattern.replace(u'_', u'?');
            formula += QStringLiteral("Uppercase(%1) LIKE '%2' AND ")
                           .arg(tagOf(SummaryColumns::PhoneNumber), pattern);
        } else {
            formula +=
                QStringLiteral("%1 = '%2' AND ").arg(tagOf(SummaryColumns::PhoneNumber), phone.trimmed());
        }
    }

    // Each clause ends in " AND ". Chopping four characters leaves a trailing blank, which
    // trimmed() removes: "x = 'a' AND " becomes "x = 'a'". No filled field gives an empty formula.
    if (!formula.isEmpty())
        formula.chop(4);
    return {formula.trimmed(), {}};
}

const QStringList &QueryFields::conditionTableItems()
{
    // Built once on first call and returned by reference, so callers share the one list.
    static const QStringList items = {
        QStringLiteral("{Summary.Address1}"),     QStringLiteral("{Summary.Address2}"),
        QStringLiteral("{Summary.City}"),         QStringLiteral("{Summary.Date}"),
        QStringLiteral("{Summary.FirstName}"),    QStringLiteral("{Summary.LastName}"),
        QStringLiteral("{Summary.OperatorName}"), QStringLiteral("{Summary.PhoneModel}"),
        QStringLiteral("{Summary.PhoneNumber}"),  QStringLiteral("{Summary.PhoneSn}"),
        QStringLiteral("{Summary.PhoneType}"),    QStringLiteral("{Summary.RunID}"),
        QStringLiteral("{Summary.State}"),        QStringLiteral("{Summary.StoreID}"),
        QStringLiteral("{Summary.TestAborted}"),  QStringLiteral("{Summary.TestPlan}"),
        QStringLiteral("{Summary.TotalFail}"),    QStringLiteral("{Summary.TotalPass}"),
        QStringLiteral("{Summary.Zip}")};
    return items;
}

const QStringList &QueryFields::resultsTableItems()
{
    static const QStringList items = {
        QStringLiteral("{TestResults.LowerLimit}"), QStringLiteral("{TestResults.Measured}"),
        QStringLiteral("{TestResults.Pass}"),       QStringLiteral("{TestResults.RunID}"),
        QStringLiteral("{TestResults.Title}"),      QStringLiteral("{TestResults.UpperLimit}")};
    return items;
}

const QStringList &QueryFields::constraintItems()
{
    static const QStringList items = {QStringLiteral(" < "),
                                      QStringLiteral(" = "),
                                      QStringLiteral(" > "),
                                      QStringLiteral(" 123 "),
                                      QStringLiteral(" 'ABC'"),
                                      QStringLiteral(" AND "),
                                      QStringLiteral(" LIKE '*ABC*'"),
                                      QStringLiteral(" OR "),
                                      QStringLiteral("("),
                                      QStringLiteral(")"),
                                      QStringLiteral("Date(yyyy,mm,dd)"),
                                      QStringLiteral("Last7Days"),
                                      QStringLiteral("LowerCase()"),
                                      QStringLiteral("ToNumber ()"),
                                      QStringLiteral("UpperCase()"),
                                      QStringLiteral("YearToDate")};
    return items;
}

const QStringList &QueryFields::queryExamples()
{
    // Shown and inserted as they stand, the malformed ones included: the
    // report layer tells the operator what it cannot read.
    static const QStringList items = {
        QStringLiteral("{Summary,TotalPass}>5 AND {Summary,TotalPass}<10 "),
        QStringLiteral("{Summary.State} = 'WA USA'"),
        QStringLiteral("{Summary.Address1} LIKE '*ABC*'"),
        QStringLiteral("{Summary.Date} = Date(1998,12,10) "),
        QStringLiteral("{Summary.Date}   >    Last7Days "),
        QStringLiteral("{Summary.Date}   <    Last7Days "),
        QStringLiteral("{Summary.Date}>YearToDate  "),
        QStringLiteral("{Summary.FirstName} = 'Kyvo' "),
        QStringLiteral("{Summary.FirstName} LIKE 'Kyvo*'"),
        QStringLiteral("{Summary.FirstName} LIKE '*y*'"),
        QStringLiteral("LowerCase({Summary.FirstName})  LIKE '*kyvo*'"),
        QStringLiteral("{Summary.FirstName} =  'Kyvo' AND {Summary.LastName} LIKE '*son*'  "),
        QStringLiteral("{Summary.PhoneArea}= '619' "),
        QStringLiteral("({Summary.PhoneArea}= '619' OR {Summary.PhoneArea}= '509' ) AND "
                       "{Summary.PhonePrefix}='555' AND {Summary.PhoneSuffix}='1212'"),
        QStringLiteral("{Summary.PhoneModel} LIKE '*Model Name*'"),
        QStringLiteral("{Summary.PhoneSn} LIKE '*000*'"),
        QStringLiteral("{Summary.RadioType}='CDMA'"),
        QStringLiteral("{Summary.RunID}<259"),
        QStringLiteral("{Summary.StoreID}='The Big Store'"),
        QStringLiteral("{Summary.TestAborted}='yes'"),
        QStringLiteral("{Summary.TesterName} LIKE 'Zor*'"),
        QStringLiteral("{Summary.TestPlan} LIKE '*CDMA*'"),
        QStringLiteral("{Summary.TotalFail}>8"),
        QStringLiteral("{Summary.TotalPass} < 4"),
        QStringLiteral("{Summary.Zip} LIKE '*019*'"),
        QStringLiteral("{TestResults.LowerLimit}='.94'  AND {TestResults.Title} LIKE 'Rho*'"),
        QStringLiteral("{TestResults.Pass}='FAIL'")};
    return items;
}

QueryFields::Insertion QueryFields::InsertAdvSearchItem(const QString &text, int selectionStart,
                                                        int selectionLength, const QString &item)
{
    // The selection is clamped to the text. For text "ab", start 5 and length 3 become start 2 and
    // length 0, so the item is appended. For "A = B", start 2, length 1 and item " < " give "A  <
    // B" with the cursor at 5, just after the item.
    const int start = qBound(0, selectionStart, int(text.size()));
    const int length = qBound(0, selectionLength, int(text.size()) - start);
    QString result = text;
    result.remove(start, length);
    result.insert(start, item);
    return {result, start + int(item.size())};
}

void QueryFields::CopyCustToQuery(const QString &firstName, const QString &lastName, const QString &phone)
{
    // Fields 1 and 2 are the first and last name in field order. The phone goes into the mask text
    // as given.
    setText(1, firstName);
    setText(2, lastName);
    phoneText = phone;
}

void QueryFields::ClearAll()
{
    for (QString &t : m_text)
        t.clear();
    advancedText.clear();
    // Field histories survive a clear, and the phone mask returns to its empty text.
    phoneText = phoneEmptyText;
}

void QueryFields::StateLostFocus()
{
    const QString state = text(StateField);
    if (state.trimmed().isEmpty())
        return;
    QStringList &states = m_history[slot(StateField)];
    // An exact match, unlike AddToHistory's SearchText::compare, and the value is kept untrimmed.
    if (!states.contains(state))
        states.prepend(state);
}

} // namespace vesk
