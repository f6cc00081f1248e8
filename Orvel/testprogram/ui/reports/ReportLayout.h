#pragma once

#include "ReportFields.h"

#include <QList>
#include <QString>

namespace vesk {

// A report's layout, read from a small JSON file of the station
// ("<name>.json" beside the results database):
//
//   { "title": "...", "kind": "summary" | "results",
//     "header":  [ {"field": "RunID", "heading": "Run", "width": 6}, ... ],
//     "columns": [ {"field": "Title", "heading": "Test", "width": 40}, ... ] }
//
// A summary layout lists one row per run with Summary columns; a results
// layout shows each run's header (Summary columns) above its result lines
// (TestResults columns).
class ReportLayout {
public:
    enum class Kind { Summary, Results };

    struct Column {
        ReportFields::Field field;
        QString heading;
        int width = 10; // characters in the fixed-width exports
    };

    QString title;
    Kind kind = Kind::Summary;
    QList<Column> header; // results layouts only
    QList<Column> columns;

    // Reads and checks a layout file; throws AppError with a text that names
    // the file and what is wrong with it.
    static ReportLayout load(const QString &path);
    static ReportLayout parse(const QByteArray &json, const QString &source);
};

} // namespace vesk
