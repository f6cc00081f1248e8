#pragma once

#include <QByteArray>

namespace vesk::sim {

// The latest bytes of a stream (what a front end received, for tests and by
// hand): it keeps at least the last `capacity` bytes and never much more than
// twice that, however long the simulator runs.
class ByteWindow {
public:
    static constexpr qsizetype DefaultCapacity = 1024 * 1024;

    explicit ByteWindow(qsizetype capacity = DefaultCapacity) : m_capacity(capacity) {}

    void append(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }
    void clear() { m_bytes.clear(); }

private:
    qsizetype m_capacity;
    QByteArray m_bytes;
};

} // namespace vesk::sim
