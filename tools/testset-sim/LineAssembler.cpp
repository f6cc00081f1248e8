#include "LineAssembler.h"

#include <algorithm>
#include <utility>

namespace vesk::sim {

LineAssembler::LineAssembler(QByteArray terminator, qsizetype maxLineBytes)
    : m_terminator(std::move(terminator)), m_maxLineBytes(maxLineBytes)
{
}

LineAssembler::Result LineAssembler::feed(const QByteArray &bytes)
{
    Result result;
    m_pending.append(bytes);
    // Each byte is looked at once: the search goes on where the last one
    // stopped, and the lines found are taken off in one go.
    qsizetype lineStart = 0;
    for (qsizetype end; (end = m_pending.indexOf(m_terminator, m_scanFrom)) >= 0;) {
        if (m_dropping)
            m_dropping = false; // the end of the line that was too long
        else if (end - lineStart > m_maxLineBytes)
            ++result.overflows; // too long, though it came whole
        else
            result.lines << m_pending.mid(lineStart, end - lineStart);
        lineStart = end + m_terminator.size();
        m_scanFrom = lineStart;
    }
    m_pending.remove(0, lineStart);
    // The last bytes may be the first part of a terminator.
    const qsizetype partialTerminator = m_terminator.size() - 1;
    if (m_pending.size() > m_maxLineBytes || m_dropping) {
        if (!m_dropping && m_pending.size() > m_maxLineBytes) {
            m_dropping = true;
            ++result.overflows;
        }
        m_pending = m_pending.right(partialTerminator);
    }
    m_scanFrom = std::max<qsizetype>(0, m_pending.size() - partialTerminator);
    return result;
}

void LineAssembler::clear()
{
    m_pending.clear();
    m_scanFrom = 0;
    m_dropping = false;
}

} // namespace vesk::sim
