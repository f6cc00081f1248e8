#include "CustomerInfoRules.h"

namespace vesk {

std::optional<CustomerInfoRules::StateEntryResult> CustomerInfoRules::StateEntry(const QString &typed,
                                                                                 const QStringList &items)
{
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    const QString text = typed.left(StateWidth);
    return StateEntryResult{text, !items.contains(text, Qt::CaseSensitive)};
}

} // namespace vesk
