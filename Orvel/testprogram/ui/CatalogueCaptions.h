#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vesk {

// Which catalogue text goes to which control of the main window, in the order
// the caption loader applies them. Controls are named by their objectName
// (array elements as name_index). Holds no widgets, so the tables can be
// checked against the catalogue without a window.
class CatalogueCaptions {
public:
    struct Caption {
        QString control;
        int id;
    };

    // An export list entry: its text and the report file-type code, which
    // stays with its entry when an earlier entry is left out of the list.
    using ExportFormat = ExportTypes::Entry;

    // How one control's font changes under the language rule.
    struct FontRule {
        QString control;
        // Empty: keep the control's font name, change only the size.
        QString family;
        double pointSize;
    };

    static constexpr int FrameControlCaption = 10336;
    static constexpr int StateCount = 10801;
    static constexpr int FirstState = 10802;
    static constexpr int DefaultExportPosition = 12321;
    static constexpr int TabCount = 6;
    static constexpr int FirstTabCaption = 10211;
    static constexpr int FirstResultsHeader = 10721;
    static constexpr int ResultsColumns = 5;
    static constexpr int MediaHeader = 10711;

    // Captions by step: menus, frames (the frame control's caption comes
    // between fraConfTabsSel and fraConfFailureCodes, see frameCaptionsAfterFrameControl),
    // buttons, the labels before and after the frame-control labels, and the
    // option and check boxes.
    static const QList<Caption> &menus();
    static const QList<Caption> &framesBeforeFrameControl();
    static const QList<Caption> &framesAfterFrameControl();
    static const QList<Caption> &buttons();
    static const QList<Caption> &labels();
    static const QList<Caption> &moreLabels();
    static const QList<Caption> &optionsAndChecks();
    static const QList<Caption> &toolTips();

    struct GridColumns {
        QString grid;
        int firstId;
        int count;
    };
    static const QList<GridColumns> &gridColumns();

    // Every control that gets a text or tool tip from the tables above, for
    // checks that each exists and shows something.
    static QStringList captionedControls();

    // The six labels (index 0 unused) that the test-application frame shows
    // for a technology; unknown technologies leave them all empty.
    static QStringList frameControlLabels(const QString &testApp, const CatalogueText &catalogue);
    // The state and province names, as many as the catalogue's count says.
    static QStringList stateNames(const CatalogueText &catalogue);
    // The export formats offered: the report layer's export list.
    static QList<ExportFormat> exportFormats(const CatalogueText &catalogue);
    // The list position to select: the entry with the saved code, or with the
    // code of the catalogue's default slot when nothing is saved; -1 selects
    // nothing.
    static int exportSelection(const QList<ExportFormat> &formats, std::optional<int> savedCode,
                               const CatalogueText &catalogue);

    // The controls whose last-name field the language hides and empties.
    static const QStringList &lastNameControls();
    // Font changes of the language rule, in the order they are made; the
    // form itself is named "frmVeskExec".
    static QList<FontRule> languageFontRules(const QString &family);
};

} // namespace vesk
