#pragma once

#include "ReportFields.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vesk {

// Turns a selection formula into an SQLite condition. The formula is parsed
// by the grammar below; every field goes through the ReportFields whitelist
// and every literal becomes a bound value, so no typed text ever becomes SQL.
// A text that does not parse gives an error and no condition.
//
//   condition  := conjunction { OR conjunction }
//   conjunction:= primary { AND primary }
//   primary    := "(" condition ")" | comparison
//   comparison := operand ( "=" | "<>" | "<" | ">" | "<=" | ">=" ) operand
//               | operand LIKE 'pattern'          (* any run, ? one character)
//   operand    := {Table.Column} | number | 'text' | Date(y,m,d)
//               | Last7Days | YearToDate
//               | ( UpperCase | LowerCase | ToNumber ) "(" operand ")"
//
// Keywords and names ignore case. A comparison must involve a field. Texts
// compare by SearchText's rule (no case, no blanks at either end; '' is an
// empty text), which every connection of Database knows. A text compared
// with a number (a number typed, a run number or count, ToNumber()) is read
// as ToNumber() reads it: the number the text begins with after blanks
// (SearchText::number; " 12.5 dBm" is 12.5), and a text that begins with no
// number is found by no comparison. A date or a time of day is never a
// number: a comparison of one with a number, and ToNumber() of one, are
// refused. Compared with a text (a typed one, whatever it looks like, or a
// text field), a date or a time compares as a text by the same rule, so
// {Summary.TestTime} < '12' finds the times before noon; a date and a time
// of day are never compared. A refusal of a comparison or a function names
// the position of its operator or its name. UpperCase() and LowerCase() of
// a typed text are that text in upper or lower case, a typed text still
// (UpperCase('') is '').
//
// A summary report lists the runs of the lines that a results report lists
// for the same formula: a formula that names a TestResults field finds a run
// when one of its lines, with the run's own fields, meets the whole formula.
// The terms of a top-level AND that name the run's own fields alone are
// asked of the run, outside the question about its lines.
//
// A text field that the report prints blank (no value, an empty text, blanks
// only, a phone number holding its mask's empty text) is found by "= ''" and
// by no other comparison: "<> ''", "<> 'Bob'", "<", ">", LIKE '*' and a
// comparison with another field all pass it by, so "{TestResults.Pass} <>
// 'Pass'" finds the failed lines and not the headings, which have no verdict.
// Typed blanks, and a phone number's mask empty text typed as its value, are
// '' here as everywhere. UpperCase() and LowerCase() of a blank text are
// blank; ToNumber() of one is no number, and so is a blank text compared
// with a number. A number, date or time field with no
// value is found by no comparison at all. A value that is there compares as
// it is. In SQL a blank text field reads as Null, which every comparison
// passes by; "= ''" asks for that Null alone.
// The formula has no NOT, so whether a comparison that passes a row by is
// "false" or "unknown" never shows: AND needs both sides to find a row, OR
// either, and "{x} = '' OR {x} <> ''" finds every row for a text field x.
//
// Parentheses and functions nest at most MaxNesting deep: a deeper formula
// is refused, not followed until the stack runs out.
class FormulaTranslator {
public:
    static constexpr int MaxNesting = 200;

    // How the report reads the two tables: a summary report selects Summary
    // rows (a formula naming a TestResults field then asks whether the run
    // has a line that meets it); a results report selects joined Summary and
    // TestResults rows.
    enum class Scope { Summary, Results };

    struct Condition {
        QString sql; // empty when the formula is empty: every row
        QVariantList values;
        QString error; // not empty when the formula does not parse
        bool ok() const { return error.isEmpty(); }
    };

    // today fixes what Last7Days and YearToDate mean; emptyPhoneTexts are the
    // texts a masked phone field stores when nothing was typed in it.
    static Condition translate(const QString &formula, Scope scope, const QDate &today,
                               const QStringList &emptyPhoneTexts = {});
};

} // namespace vesk
