#pragma once

#include "FormulaTranslator.h"
#include "ReportLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vesk {

class Database;

// The rows a report shows, as text, in the order shown. Every output (the
// document, each export) is written from this one table, so they all hold the
// same rows. In a results report the first headerColumns cells of a row are
// its run's header, repeated on every line of the run.
struct ReportData {
    QString title;
    ReportLayout::Kind kind = ReportLayout::Kind::Summary;
    QStringList headings;
    QList<int> widths;
    QList<ReportFields::ValueKind> kinds; // what each column's values are
    int headerColumns = 0;
    QList<QStringList> rows;
    QList<qint64> runIds; // the run of each row, whether the layout shows it or not

    int recordCount() const { return int(rows.size()); }
    // Whether row i begins a new run.
    bool startsRun(int row) const;

    // The rows of a layout that a condition selects, from the results
    // database. A phone number that is one of `emptyPhoneTexts` (what a
    // masked field holds with nothing typed) is shown blank; the stored text
    // stays as it is.
    static ReportData select(Database &results, const ReportLayout &layout,
                             const FormulaTranslator::Condition &condition,
                             const QStringList &emptyPhoneTexts = {});
    // The SELECT statement that select() runs (its values are the condition's).
    static QString selectSql(const ReportLayout &layout, const FormulaTranslator::Condition &condition);
};

} // namespace vesk
