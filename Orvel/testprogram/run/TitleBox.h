#pragma once

#include <QString>

namespace vesk {

class TitlePanel;

// Writes the run's texts into one status-bar panel: what is running, the end
// title, the pass and fail counts.
class TitleBox {
public:
    void setPanel(TitlePanel *panel) { m_panel = panel; }
    TitlePanel *Panel() const { return m_panel; }

    void Clear();
    // The text without its leading and trailing blanks.
    void Title(const QString &text);
    // The trimmed text followed by " . . .".
    void RunningTitle(const QString &text);

private:
    TitlePanel &panel() const;
    TitlePanel *m_panel = nullptr;
};

} // namespace vesk
