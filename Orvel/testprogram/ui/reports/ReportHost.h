#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

namespace vesk {

struct ReportData;

// A report on screen: the rows found, the document that shows them, and the
// preview's two commands, which act on exactly these rows.
struct ShownReport {
    std::shared_ptr<const ReportData> data;
    std::shared_ptr<QTextDocument> document;
    QString printCaption;  // the print command's caption
    QString exportCaption; // the export command's caption
    std::function<void()> print;
    std::function<void()> exportToFile;
};

// What the report commands need of the main window. The window implements it
// over its controls (the run information window, the export list, the
// preview child, the frame); tests implement it with a recorder.
class ReportHost {
public:
    virtual ~ReportHost() = default;

    // The run information window's line while the station waits (the
    // database is searched, a report printed), and hiding it again.
    virtual void showWaitInfo(const QString &text) = 0;
    virtual void hideWaitInfo() = 0;

    // The export list's selected type code; none when nothing is selected.
    virtual std::optional<int> selectedExportCode() = 0;
    // Selects the export list's first entry and returns its code.
    virtual int selectFirstExportType() = 0;

    // Loads the preview window with its caption (keeping the frame's
    // Maximize item as the settings want it, without complaint when it is
    // already so), shows a finished report in it, or closes it.
    virtual void openPreview(const QString &caption) = 0;
    virtual void showPreview(const ShownReport &report) = 0;
    virtual void closePreview() = 0;

    // Keeps the frame's geometry so closing the preview puts it back, and
    // hides the main form while the preview is up.
    virtual void keepFrameGeometry() = 0;
    virtual void hideMainForm() = 0;
};

} // namespace vesk
