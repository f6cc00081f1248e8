#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "Orvel/testprogram/data/RunResultsSource.h"

#include <QString>

namespace vesk {

class ResultsView;

// The run's results list: one line per result, header, message, channel
// change or abort notice. Its lines are also what a saved run stores, so the
// line format (prefix cut, icon number kept as the line's kind) is a stored
// format as well as a display.
class ResultsList {
public:
    // Icon numbers as the saved runs record them.
    static constexpr int DefaultFailIcon = 1;
    static constexpr int DefaultPassIcon = 2;
    static constexpr int DefaultChanIcon = 6;
    static constexpr int DefaultMessageIcon = 7;
    static constexpr int DefaultAbortIcon = 8;
    static constexpr int DefaultHeaderIcon = 9;

    void setDevice(ResultsView *view) { m_view = view; }
    ResultsView *Device() const { return m_view; }
    void setCatalogue(CatalogueText catalogue) { m_catalogue = std::move(catalogue); }

    void setHeaderIcon(int icon) { m_headerIcon = icon; }
    void setMessageIcon(int icon) { m_messageIcon = icon; }
    void setAbortIcon(int icon) { m_abortIcon = icon; }
    void setChanIcon(int icon) { m_chanIcon = icon; }
    void setPassIcon(int icon) { m_passIcon = icon; }
    void setFailIcon(int icon) { m_failIcon = icon; }

    // Adds a line at the end and shows the list. The first character of the
    // title marks a header "#", message "!", abort "@" or channel "~" line and
    // is cut off; a verdict equal to the catalogue's "FAIL" or "Pass" then
    // decides the icon. Never fails: a line is added as far as it goes.
    void Add(const QString &title, const QString &measured = QString(), const QString &lower = QString(),
             const QString &upper = QString(), const QString &pass = QString());
    // Adds a failure record's line as Add does: the failure's description,
    // and its code in the measured column, marked as a code (a stored run
    // keeps it whatever the option not to show measured values says).
    void AddFailureCode(const QString &description, const QString &code);
    void Clear();
    // Empties and hides the list.
    void CloseItem();
    void setVisible(bool visible);
    // The last value given, not the control's state.
    bool Visible() const { return m_visible; }

    int count() const;
    ResultLine line(int index) const;

private:
    ResultsView &view() const;
    void add(ResultLine line);

    ResultsView *m_view = nullptr;
    CatalogueText m_catalogue;
    bool m_visible = false;
    int m_failIcon = 0;
    int m_passIcon = 0;
    int m_chanIcon = 0;
    int m_abortIcon = 0;
    int m_messageIcon = 0;
    int m_headerIcon = 0;
};

} // namespace vesk
