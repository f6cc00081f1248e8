/*
 * Tells the operator of database errors in one shared box: show joins the catalogue's lead-in and
 * the description, and guarded runs a handler and routes any AppError it throws to show.
 */
#include "DatabaseErrorBox.h"

#include "common/AppError.h"
#include "common/Dialogs.h"

namespace vesk {

void DatabaseErrorBox::show(Dialogs &dialogs, const CatalogueText &catalogue, const QString &description,
                            const QString &title)
{
    dialogs.messageBox(catalogue(LeadIn) + u' ' + description, title, Dialogs::Buttons::Ok,
                       Dialogs::Icon::Exclamation);
}

void DatabaseErrorBox::guarded(Dialogs &dialogs, const CatalogueText &catalogue,
                               const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const AppError &error) {
        // Only AppError is caught; any other exception still leaves through the caller.
        show(dialogs, catalogue, error.description(), QStringLiteral("VeSK"));
    }
}

} // namespace vesk
