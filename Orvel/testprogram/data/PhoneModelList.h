#pragma once

#include "CatalogueText.h"

#include "common/Dialogs.h"

#include <QString>
#include <QStringList>

namespace vesk {

class Database;

// The phone models as the rest of the program sees them: the Run tab's list
// and the removal of repeated rows when the Configuration tab is left.
class PhoneModelList {
public:
    // What the Run tab's phone-model combo shows.
    struct Fill {
        QStringList names; // whole and trimmed, in stored order
        QString current;   // the run's phone model, or empty when not listed
        bool enabled = false;
    };

    // The combo's content for the run's current model (matched by NameRule,
    // as the run finds a model; `current` then takes the list's spelling). A
    // name is listed once, as its first row spells it: that row is the one
    // the run measures with.
    static Fill FillPhoneModels(Database &pathLossDb, const QString &currentPhoneModel);

    // Removes, in one transaction, every row whose name is the same (as
    // NameRule tells) as an earlier row's, whatever its path, keeping the
    // first. Returns the names of the rows removed, in order; nothing when
    // there was none.
    static QStringList RemoveDuplicatePhoneModels(Database &pathLossDb);
    // The one message that lists removed rows: a line "Deleting duplicate
    // Phone Model 'name'" for each.
    static QString duplicatesMessage(const QStringList &names, const CatalogueText &catalogue);
    // Removes the repeated rows and, when there were any, tells the operator
    // in one message (critical icon, no title of its own).
    static QStringList RemoveDuplicatePhoneModels(Database &pathLossDb, Dialogs &dialogs,
                                                  const CatalogueText &catalogue);
};

} // namespace vesk
