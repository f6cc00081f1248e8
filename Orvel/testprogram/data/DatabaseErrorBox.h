#pragma once

#include "CatalogueText.h"

#include <QString>
#include <functional>

namespace vesk {

class Dialogs;

// The box that tells the operator a database error, the same wherever the
// error comes up: the catalogue's lead-in (13070), a blank and the error's
// description, under the caller's title, with an exclamation and OK.
class DatabaseErrorBox {
public:
    static constexpr int LeadIn = 13070;

    static void show(Dialogs &dialogs, const CatalogueText &catalogue, const QString &description,
                     const QString &title);

    // Runs an event handler; an AppError it lets through is told in the box,
    // titled "VeSK", instead of leaving through the event loop.
    static void guarded(Dialogs &dialogs, const CatalogueText &catalogue,
                        const std::function<void()> &handler);
};

} // namespace vesk
