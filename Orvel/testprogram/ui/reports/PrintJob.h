#pragma once

#include <QString>
#include <functional>

class QPrinter;

namespace vesk {

// A print job that the station hands to a queue of the print system itself.
// Qt's own print engine hands its file over and never looks at the answer,
// so a queue that refuses the job would leave the operator with neither paper
// nor a message. Here the pages go into a PDF file of the job's own, laid out
// as they would be on the queue's printer, and are submitted through the
// print system's client library, whose answer is read.
class PrintJob {
public:
    // Draws the pages with `draw` on a device with the page layout and
    // resolution of `queue` (it returns why they cannot all be drawn, else
    // nothing; then no job is sent), and submits them, titled `title`, to the queue
    // `queue` names, with the copies, collation and sides it is set to (as
    // Qt's engine would). Empty when the queue took the job; else why not,
    // naming the printer. The pages' file is gone when this returns.
    static QString submit(const QPrinter &queue, const QString &title,
                          const std::function<QString(QPrinter &pages)> &draw);
};

} // namespace vesk
