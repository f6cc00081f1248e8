#pragma once

#include <QString>

namespace vesk {

// The operator's instruction text as the run writes it: the run's prompt
// window and the media panel's text box.
class InstructionBox {
public:
    virtual ~InstructionBox() = default;
    // Replaces the text and shows it.
    virtual void NewTextBox(const QString &text) = 0;
    virtual void ClearTextBox() = 0;
    // Hides the window and empties it.
    virtual void CloseInfo() = 0;
};

} // namespace vesk
