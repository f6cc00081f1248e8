#pragma once

#include "Orvel/testprogram/data/MainFormSettings.h"

#include <QString>
#include <QStringList>
#include <array>

namespace vesk {

// What the Report tab's search controls hold, as plain values: the seventeen
// normal fields with their histories, the phone field, the advanced text and
// the options that choose between them. The tab copies its controls into this
// object and back; all the rules live here.
class QueryFields {
public:
    static constexpr int FieldCount = MainFormSettings::QueryFieldCount;
    static constexpr int SerialField = 8;
    static constexpr int DateField = 10;
    static constexpr int PassedField = 11;
    static constexpr int FailedField = 14;
    static constexpr int StateField = MainFormSettings::StateQueryField;
    static constexpr int AbortedField = 17;
    static constexpr int HistorySize = 10;

    // The formula text, or why none can be built; an error is shown like the
    // report layer's own errors and nothing is run.
    struct Formula {
        QString text;
        QString error;
    };

    // Field i (1..17): its text as shown and its history list, newest first.
    QString text(int index) const { return m_text.at(slot(index)); }
    void setText(int index, const QString &text) { m_text[slot(index)] = text; }
    QStringList history(int index) const { return m_history.at(slot(index)); }
    void setHistory(int index, const QStringList &items) { m_history[slot(index)] = items; }

    QString phoneText;      // the masked phone field as shown
    QString phoneEmptyText; // what the phone field shows when nothing is typed
    QString advancedText;
    bool advancedSelected = false;  // optSearchType(2)
    bool searchTypeVisible = false; // fraSearchType shown by the extended features
    bool reportTabCurrent = false;

    // The column field i searches, as a formula field name with braces.
    static QString tag(int index);
    // The catalogue id of field i's status-bar hint (13065 outside 1..17).
    static int hintId(int index);

    // The selection formula: the last run alone, the advanced text or the
    // normal fields joined by AND. Adds the used values to the histories.
    Formula BuildSelectionFormula(bool byRun, qint32 lastRecord);

    // The Run tab's customer fields after a stored run.
    void CopyCustToQuery(const QString &firstName, const QString &lastName, const QString &phone);
    // Clear All Criteria.
    void ClearAll();
    // Leaving the state field: a new state goes on top of its list.
    void StateLostFocus();

    // The advanced search's four pick lists, in their order.
    static const QStringList &conditionTableItems(); // lstCondTable
    static const QStringList &resultsTableItems();   // lstResultsTable
    static const QStringList &constraintItems();     // lstConstraints
    static const QStringList &queryExamples();       // lstQueryExample

    // A picked list item into the advanced text: replaces the selection (or
    // goes in at the caret) and returns the caret position after the item.
    struct Insertion {
        QString text;
        int caret = 0;
    };
    static Insertion InsertAdvSearchItem(const QString &text, int selectionStart, int selectionLength,
                                         const QString &item);

    // A value into a history: on top unless it is there already (ignoring
    // case and outer blanks); at most ten entries kept.
    static void AddToHistory(QStringList &history, const QString &value);
    // The quotes a field may not pass on, turned into "*" as the fields do
    // while typing.
    static QString ReplaceQuotes(const QString &text);

private:
    static int slot(int index);

    std::array<QString, FieldCount> m_text;
    std::array<QStringList, FieldCount> m_history;
};

} // namespace vesk
