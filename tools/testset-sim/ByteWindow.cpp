#include "ByteWindow.h"

namespace vesk::sim {

void ByteWindow::append(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    // Cut back now and then, not on every append, so keeping the window
    // costs time in proportion to the bytes.
    if (m_bytes.size() > 2 * m_capacity)
        m_bytes.remove(0, m_bytes.size() - m_capacity);
}

} // namespace vesk::sim
