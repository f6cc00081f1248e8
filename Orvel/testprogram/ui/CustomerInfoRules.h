#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vesk {

// Rules of the Run tab's customer fields that hold no widget.
class CustomerInfoRules {
public:
    // A state or province entry keeps at most this many characters.
    static constexpr int StateWidth = 9;

    struct StateEntryResult {
        // What the state field shows.
        QString text;
        // Whether the entry goes at the top of the state list.
        bool insertAtTop = false;
    };

    // Leaving the state field: a blank entry changes nothing; otherwise the
    // entry is cut to its first 9 characters and added at the top of the list
    // unless an item equals it exactly (case counts).
    static std::optional<StateEntryResult> StateEntry(const QString &typed, const QStringList &items);
};

} // namespace vesk
