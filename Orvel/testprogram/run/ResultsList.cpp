/*
 * Adds lines to the ResultsView bound with setDevice, choosing each line's icon from its title's
 * first character and then from its verdict. add does nothing when no view is bound. Clear,
 * CloseItem, setVisible and line go through view(), which throws when no view is bound; count
 * gives 0 instead.
 */
#include "ResultsList.h"

#include "DisplayErrors.h"
#include "ResultsView.h"

#include "common/AppError.h"

#include <utility>

namespace vesk {

namespace {
constexpr int TextPass = 13099;
constexpr int TextFail = 13100;
} // namespace

ResultsView &ResultsList::view() const
{
    if (!m_view)
        throw DisplayErrors::objectNotSet(QStringLiteral("ResultsList: list control"));
    return *m_view;
}

void ResultsList::Add(const QString &title, const QString &measured, const QString &lower,
                      const QString &upper, const QString &pass)
{
    add(ResultLine{title, measured, lower, upper, pass});
}

void ResultsList::AddFailureCode(const QString &description, const QString &code)
{
    add(ResultLine::ofFailureCode(description, code));
}

void ResultsList::add(ResultLine line)
{
    if (!m_view)
        return;
    const QString title = line.title;
    // An empty title yields a null QChar, which matches no mark.
    const QChar prefix = title.isEmpty() ? QChar() : title.front();
    const std::pair<QChar, int> marks[] = {
        {u'~', m_chanIcon}, {u'!', m_messageIcon}, {u'@', m_abortIcon}, {u'#', m_headerIcon}};
    // The marks are distinct, so at most one matches: "#Totals" is stored as "Totals" with the
    // header icon.
    for (const auto &[mark, icon] : marks) {
        if (prefix == mark) {
            line.title = title.mid(1);
            line.smallIcon = icon;
        }
    }
    // A catalogue that cannot give the verdict texts leaves the line without
    // a verdict icon rather than losing it.
    if (m_catalogue) {
        try {
            // A verdict match overrides the prefix icon. Pass is checked last, so it wins if both
            // catalogue texts are the same.
            if (line.verdict == m_catalogue(TextFail))
                line.smallIcon = m_failIcon;
            if (line.verdict == m_catalogue(TextPass))
                line.smallIcon = m_passIcon;
        } catch (const AppError &) {
        }
    }
    // The line shows at once: the list is shown whatever Visible last said.
    m_view->addLine(line);
    m_view->setListVisible(true);
    // The line just added is the last, at lineCount() - 1.
    m_view->scrollToLine(m_view->lineCount() - 1);
}

void ResultsList::Clear() { view().clearLines(); }

void ResultsList::CloseItem()
{
    view().clearLines();
    m_visible = false;
    view().setListVisible(false);
}

void ResultsList::setVisible(bool visible)
{
    m_visible = visible;
    view().setListVisible(visible);
}

int ResultsList::count() const { return m_view ? m_view->lineCount() : 0; }

ResultLine ResultsList::line(int index) const { return view().line(index); }

} // namespace vesk
