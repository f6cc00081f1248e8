#include "ConverterFrontEnd.h"

#include "PseudoTerminal.h"
#include "SimTestSet.h"

namespace vesk::sim {

namespace {
// The set-up frames kept for looking at (a few openings' worth).
constexpr qsizetype MaxSetupFrames = 1000;
} // namespace

ConverterFrontEnd::ConverterFrontEnd(SimTestSet &testSet, qint16 address, QObject *parent)
    : QObject(parent), m_testSet(testSet), m_terminal(new PseudoTerminal(this)), m_address(address)
{
    connect(m_terminal, &PseudoTerminal::received, this, &ConverterFrontEnd::onReceived);
    connect(m_terminal, &PseudoTerminal::clientOpened, this, &ConverterFrontEnd::onClientOpened);
}

ConverterFrontEnd::~ConverterFrontEnd() = default;

bool ConverterFrontEnd::start(QString *error) { return m_terminal->open(error); }

void ConverterFrontEnd::stop() { m_terminal->close(); }

QString ConverterFrontEnd::terminalPath() const { return m_terminal->terminalPath(); }

void ConverterFrontEnd::onReceived(const QByteArray &bytes)
{
    m_raw.append(bytes);
    const LineAssembler::Result result = m_frames.feed(bytes);
    for (const QByteArray &frame : result.lines)
        handleFrame(frame);
    for (int i = 0; i < result.overflows; ++i)
        m_testSet.inputOverrun();
}

void ConverterFrontEnd::onClientOpened()
{
    m_hasAnswer = false;
    ++m_generation;
    m_frames.clear();
}

bool ConverterFrontEnd::isMine(const QByteArray &addressText) const
{
    bool ok = false;
    const int address = addressText.trimmed().toInt(&ok);
    return ok && address == m_address;
}

void ConverterFrontEnd::handleFrame(const QByteArray &rawFrame)
{
    QByteArray frame = rawFrame;
    // "I" (no terminator) ends the baud-rate learning; it arrives in front of
    // the next frame. No converter frame starts with "I".
    while (frame.startsWith('I')) {
        m_baudLearned = true;
        frame.remove(0, 1);
    }
    if (frame.isEmpty())
        return; // the empty lines of the baud-rate learning
    if (frame == QByteArray(1, '\x01')) {
        // Break: whatever the instrument had to say is dropped.
        m_hasAnswer = false;
        ++m_generation;
        return;
    }
    if (frame.startsWith("OA;")) {
        const int separator = frame.indexOf(';', 3);
        if (separator < 0 || !isMine(frame.mid(3, separator - 3)))
            return;
        const SimTestSet::Reply reply = m_testSet.processLine(QString::fromLatin1(frame.mid(separator + 1)));
        if (reply.hasAnswer) {
            m_answer = reply.answer;
            m_hasAnswer = true;
        }
        return;
    }
    if (frame.startsWith("EN;")) {
        if (!isMine(frame.mid(3)) || !m_hasAnswer)
            return;
        m_hasAnswer = false;
        sendBack(m_testSet.frameAnswer(m_answer, QByteArray("\r")));
        return;
    }
    if (frame.startsWith("C;")) {
        if (isMine(frame.mid(2))) {
            m_hasAnswer = false;
            ++m_generation;
            m_testSet.deviceClear();
        }
        return;
    }
    if (frame == "SQ") {
        sendBack(m_testSet.serviceRequest() ? QByteArray("Y\r") : QByteArray("N\r"));
        return;
    }
    m_setup << QString::fromLatin1(frame);
    if (m_setup.size() > MaxSetupFrames)
        m_setup.removeFirst();
}

void ConverterFrontEnd::sendBack(const QByteArray &bytes)
{
    m_testSet.deliver(this, [this, bytes, generation = m_generation] {
        if (generation == m_generation)
            m_terminal->write(bytes);
    });
}

} // namespace vesk::sim
