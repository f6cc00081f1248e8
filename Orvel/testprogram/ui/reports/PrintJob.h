#pragma once

#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace vesk {

// Why the print system named no printer: it cannot be reached, does not
// answer, or answers what cannot be read. Thrown by PrintJob::defaultQueue.
struct PrintSystemError {
    QString why;
};

// A print job that the station hands to a queue of the print system itself.
// Qt's own print engine hands its file over and never looks at the answer,
// so a queue that refuses the job would leave the operator with neither paper
// nor a message. Here the queue is asked to take a job before the pages are
// drawn, so a refusal comes at once; the pages then go into a PDF file of
// the job's own, laid out as they would be on the queue's printer, and are
// sent as the job's document, whose answer is read. Every exchange with the
// print system runs beside the window's thread, within AnswerSeconds for the
// whole job (PrintConversation).
class PrintJob {
public:
    // How long the print system has for its verdict on a job, the time the
    // pages take to draw not counted (a time-out of EventWait's scale).
    static constexpr int AnswerSeconds = 30;

    // Hands out the printer to print on: a queue of the print system, or a
    // printer that prints into a file; none means there is no printer. It is
    // called beside the window's thread.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

    // Prints on the printer `source` gives, set up by `setUp`: its pages are
    // drawn with `draw` (which returns why they cannot all be drawn, else
    // nothing; then nothing is printed). A queue is sent them as a job titled
    // `title`, with the copies, collation and sides it is set to (as Qt's
    // engine would); a printer that prints into a file is drawn on. Empty
    // when printed (the queue took the job); else why not, naming the printer
    // or the print system. The job's pages are kept nowhere.
    static QString print(const PrinterSource &source, const QString &title,
                         const std::function<void(QPrinter &printer)> &setUp,
                         const std::function<QString(QPrinter &pages)> &draw);

    // The system's default queue (as the user's print settings name it, else
    // the print system's default), set up as Qt sets up its printer; none
    // when the print system has no default printer. Asked on the line of the
    // conversation that runs it; throws PrintSystemError when the print
    // system cannot be reached, does not answer or answers what cannot be
    // read.
    static std::unique_ptr<QPrinter> defaultQueue();
};

} // namespace vesk
