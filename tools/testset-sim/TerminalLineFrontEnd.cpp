#include "TerminalLineFrontEnd.h"

#include "PseudoTerminal.h"
#include "SimTestSet.h"

namespace vesk::sim {

TerminalLineFrontEnd::TerminalLineFrontEnd(SimTestSet &testSet, QObject *parent)
    : QObject(parent), m_testSet(testSet), m_terminal(new PseudoTerminal(this))
{
    connect(m_terminal, &PseudoTerminal::received, this, &TerminalLineFrontEnd::onReceived);
    connect(m_terminal, &PseudoTerminal::clientOpened, this, &TerminalLineFrontEnd::onClientOpened);
}

TerminalLineFrontEnd::~TerminalLineFrontEnd() = default;

bool TerminalLineFrontEnd::start(QString *error) { return m_terminal->open(error); }

void TerminalLineFrontEnd::stop() { m_terminal->close(); }

QString TerminalLineFrontEnd::terminalPath() const { return m_terminal->terminalPath(); }

bool TerminalLineFrontEnd::hasClient() const { return m_terminal->hasClient(); }

void TerminalLineFrontEnd::sendRaw(const QByteArray &bytes) { m_terminal->write(bytes); }

void TerminalLineFrontEnd::onReceived(const QByteArray &bytes)
{
    m_raw.append(bytes);
    const LineAssembler::Result result = m_lines.feed(bytes);
    for (const QByteArray &line : result.lines) {
        const SimTestSet::Reply reply = m_testSet.processLine(QString::fromLatin1(line));
        if (reply.hasAnswer)
            sendBack(m_testSet.frameAnswer(reply.answer, QByteArray("\r\n")));
    }
    for (int i = 0; i < result.overflows; ++i)
        m_testSet.inputOverrun();
}

void TerminalLineFrontEnd::sendBack(const QByteArray &bytes)
{
    m_testSet.deliver(this, [this, bytes, generation = m_generation] {
        if (generation == m_generation)
            m_terminal->write(bytes);
    });
}

void TerminalLineFrontEnd::onClientOpened()
{
    ++m_generation;
    m_lines.clear();
}

} // namespace vesk::sim
