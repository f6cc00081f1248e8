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
// empty text), which every connection of Database knows, and a field compares
// as a report prints it: one with no value (Null), and a phone number that
// holds its mask's empty text, is an empty text (and so is that mask text
// typed as a phone number's value). So "= ''" finds every field printed blank
// and "<> ''" none of them. Parentheses and functions nest at
// most MaxNesting deep: a deeper formula is refused, not followed until the
// stack runs out.
class FormulaTranslator {
public:
    static constexpr int MaxNesting = 200;

    // How the report reads the two tables: a summary report selects Summary
    // rows (a TestResults field then asks whether the run has such a line);
    // a results report selects joined Summary and TestResults rows.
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
