#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "Orvel/testprogram/data/FailureCodes.h"
#include "common/FixedText.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vesk {

class Dialogs;

// What a generic failure record changes in the run: the phone's serial number
// (DefPublics::PhoneEsnWidth characters), the failure count and its
// status-bar title, the stop request, and the lines it adds to the results
// list. The program binds these to its run state; tests to plain variables.
struct GenericFailRunState {
    QString &PhoneESN;
    qint32 &FailCount;
    VbBool &StopRequested;
    // Shows a text in the failed-count panel of the status bar.
    std::function<void(const QString &text)> showFailedTitle;
    // Adds a results-list line of one text.
    std::function<void(const QString &title)> addResultLine;
    // Adds a chosen code's results-list line: its description, and the code
    // in the measured column, marked as a failure code (ResultLine).
    std::function<void(const QString &description, const QString &code)> addFailureCodeLine;
    // How much a stored line keeps: its title (a chosen code's description,
    // or a line's words and a typed field) and its measured value (the code).
    FailureCodes::Room codeRoom;
};

// The record of a phone that fails without a measurement: its checks, the
// results lines it writes, and the one failure it counts however many codes
// it names. The dialog frmGenericFailTest is its window.
class GenericFailRecord {
public:
    // What the operator entered. Codes are "description~code" entries.
    struct Entry {
        QString phoneESN;
        QString manufDateCode;
        QString repairOrderNo;
        bool intermittent = false;
        QStringList selectedCodes;
    };

    GenericFailRecord(GenericFailRunState state, Dialogs &dialogs, CatalogueText catalogue);

    // The most characters each typed field takes, so that nothing typed is
    // lost on its way to where it is kept: the ESN leaves room for " HEX" in
    // PhoneESN, and each field for its line's words in a stored title.
    struct FieldLimits {
        int phoneESN = 0;
        std::optional<int> manufDateCode;
        std::optional<int> repairOrderNo;
    };
    FieldLimits fieldLimits() const;

    // Whether a stored line keeps a "description~code" entry whole; when it
    // does not, tells the operator so (naming the room) and returns false.
    bool keepsCode(const QString &codeEntry);

    // Checks the entry (a message and nothing written when a text is empty,
    // no code is chosen or a code would not be stored whole), then writes the
    // lines, PhoneESN and the failure count. True when written.
    bool Done(const Entry &entry);
    // Asks the run to stop at its next abort check.
    void Cancel();

    // The failure-code list's "description~code" lines as list entries.
    static QStringList codeEntries(const QString &failureCodesText);

private:
    GenericFailRunState m_state;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
};

} // namespace vesk
