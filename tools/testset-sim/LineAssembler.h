#pragma once

#include <QByteArray>
#include <QList>

namespace vesk::sim {

// Cuts a byte stream into lines at a terminator ("\n", "\r\n", "\r"), in time
// linear in the bytes received. A line never holds more than `maxLineBytes`:
// a longer one is dropped up to its terminator, and the feed that finds it
// too long says so (once per line), so that the instrument can report an
// input overrun instead of growing without end.
class LineAssembler {
public:
    static constexpr qsizetype DefaultMaxLineBytes = 1024 * 1024;

    struct Result {
        QList<QByteArray> lines; // complete lines, terminators taken off
        int overflows = 0;       // lines that grew beyond the limit and were dropped
    };

    explicit LineAssembler(QByteArray terminator, qsizetype maxLineBytes = DefaultMaxLineBytes);

    Result feed(const QByteArray &bytes);
    // Forgets the unfinished line (a new client, a break).
    void clear();
    qsizetype pendingBytes() const { return m_pending.size(); }

private:
    QByteArray m_terminator;
    qsizetype m_maxLineBytes;
    QByteArray m_pending;     // the unfinished line
    qsizetype m_scanFrom = 0; // where in m_pending a terminator may still start
    bool m_dropping = false;  // inside a line that grew too long
};

} // namespace vesk::sim
