#include "RtfReader.h"

#include <QSet>
#include <QStringList>

namespace vesk {

QString RtfParagraph::text() const
{
    QString all;
    for (const RtfRun &run : runs)
        all += run.text;
    return all;
}

QString RtfDocument::plainText() const
{
    QStringList lines;
    for (const RtfParagraph &paragraph : paragraphs)
        lines << paragraph.text();
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Destinations whose contents are never shown.
const QSet<QString> &skippedDestinations()
{
    static const QSet<QString> names{
        QStringLiteral("fonttbl"),
        QStringLiteral("stylesheet"),
        QStringLiteral("info"),
        QStringLiteral("pict"),
        QStringLiteral("object"),
        QStringLiteral("header"),
        QStringLiteral("headerl"),
        QStringLiteral("headerr"),
        QStringLiteral("headerf"),
        QStringLiteral("footer"),
        QStringLiteral("footerl"),
        QStringLiteral("footerr"),
        QStringLiteral("footerf"),
        QStringLiteral("footnote"),
        QStringLiteral("filetbl"),
        QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"),
        QStringLiteral("revtbl"),
        QStringLiteral("rsidtbl"),
        QStringLiteral("xmlnstbl"),
        QStringLiteral("fldinst"),
        QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"),
        QStringLiteral("datastore"),
        QStringLiteral("latentstyles"),
        QStringLiteral("pgdsctbl"),
        QStringLiteral("generator"),
    };
    return names;
}

// The Windows-1252 characters at 0x80..0x9F that differ from Latin-1.
QChar fromCodePage1252(int byte)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(high[byte - 0x80]);
    return QChar(byte);
}

struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;
    int colourIndex = 0;
    bool skip = false;
    bool colourTable = false;
    int unicodeFallback = 1;
};

class Parser {
public:
    explicit Parser(const QString &rtf) : m_in(rtf) {}

    RtfDocument run()
    {
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos++);
            if (c == QLatin1Char('{')) {
                m_stack.append(m_state);
                m_groupStart = true;
                continue;
            }
            if (c == QLatin1Char('}')) {
                if (m_state.colourTable)
                    endColourTable();
                if (!m_stack.isEmpty())
                    m_state = m_stack.takeLast();
                m_groupStart = false;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                controlWord();
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            if (m_state.colourTable) {
                if (c == QLatin1Char(';'))
                    endColourEntry();
                continue;
            }
            addText(QString(c));
        }
        if (!m_paragraph.runs.isEmpty())
            m_doc.paragraphs.append(m_paragraph);
        return m_doc;
    }

private:
    void controlWord()
    {
        if (m_pos >= m_in.size())
            return;
        const QChar first = m_in.at(m_pos);
        if (!first.isLetter()) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        const qsizetype nameStart = m_pos;
        while (m_pos < m_in.size() && m_in.at(m_pos).isLetter() && m_in.at(m_pos).unicode() < 128)
            ++m_pos;
        const QString name = m_in.mid(nameStart, m_pos - nameStart);
        std::optional<int> param;
        const qsizetype numberStart = m_pos;
        if (m_pos < m_in.size() && m_in.at(m_pos) == QLatin1Char('-'))
            ++m_pos;
        while (m_pos < m_in.size() && m_in.at(m_pos).isDigit() && m_pos - numberStart < 11)
            ++m_pos;
        if (m_pos > numberStart) {
            bool ok = false;
            const int value = m_in.mid(numberStart, m_pos - numberStart).toInt(&ok);
            if (ok)
                param = value;
        }
        if (m_pos < m_in.size() && m_in.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
        if (name == QLatin1String("bin")) {
            // Raw bytes follow, braces and backslashes among them: never text.
            m_pos = qMin(m_in.size(), m_pos + qMax(0, param.value_or(0)));
            return;
        }
        apply(name, param);
    }

    void controlSymbol(QChar symbol)
    {
        switch (symbol.unicode()) {
        case '\\':
        case '{':
        case '}': addText(QString(symbol)); break;
        case '~': addText(QString(QChar(0x00A0))); break;
        case '_': addText(QStringLiteral("-")); break;
        case '*':
            // An ignorable destination: skipped unless we know it, and we
            // know none of the ignorable ones.
            m_state.skip = true;
            break;
        case '\'': {
            bool ok = false;
            const QString hex = m_in.mid(m_pos, 2);
            const int byte = hex.toInt(&ok, 16);
            m_pos += hex.size();
            if (ok && hex.size() == 2)
                addText(QString(fromCodePage1252(byte)));
            break;
        }
        case '\r':
        case '\n': endParagraph(); break;
        default: break; // "\-" optional hyphen and the rest show nothing
        }
    }

    void apply(const QString &name, std::optional<int> param)
    {
        const bool on = !param || *param != 0;
        if (m_groupStart && skippedDestinations().contains(name)) {
            m_state.skip = true;
            return;
        }
        if (m_groupStart && name == QLatin1String("colortbl")) {
            m_state.colourTable = true;
            m_state.skip = false;
            m_red = m_green = m_blue = 0;
            m_entryHasValue = false;
            return;
        }
        if (m_state.colourTable) {
            int *component = name == QLatin1String("red")     ? &m_red
                             : name == QLatin1String("green") ? &m_green
                             : name == QLatin1String("blue")  ? &m_blue
                                                              : nullptr;
            if (component) {
                *component = param.value_or(0);
                m_entryHasValue = true;
            }
            return;
        }
        if (name == QLatin1String("b"))
            m_state.bold = on;
        else if (name == QLatin1String("i"))
            m_state.italic = on;
        else if (name == QLatin1String("ul"))
            m_state.underline = on;
        else if (name == QLatin1String("ulnone"))
            m_state.underline = false;
        else if (name == QLatin1String("fs"))
            m_state.halfPoints = qMax(0, param.value_or(24));
        else if (name == QLatin1String("cf"))
            m_state.colourIndex = qMax(0, param.value_or(0));
        else if (name == QLatin1String("plain")) {
            m_state.bold = m_state.italic = m_state.underline = false;
            m_state.halfPoints = 0;
            m_state.colourIndex = 0;
        } else if (name == QLatin1String("par") || name == QLatin1String("sect") ||
                   name == QLatin1String("page"))
            endParagraph();
        else if (name == QLatin1String("line"))
            addText(QString(QChar(QChar::LineSeparator)));
        else if (name == QLatin1String("tab"))
            addText(QStringLiteral("\t"));
        else if (name == QLatin1String("uc"))
            m_state.unicodeFallback = qMax(0, param.value_or(1));
        else if (name == QLatin1String("u") && param)
            unicodeCharacter(*param);
        else if (name == QLatin1String("emdash"))
            addText(QString(QChar(0x2014)));
        else if (name == QLatin1String("endash"))
            addText(QString(QChar(0x2013)));
        else if (name == QLatin1String("bullet"))
            addText(QString(QChar(0x2022)));
        else if (name == QLatin1String("lquote"))
            addText(QString(QChar(0x2018)));
        else if (name == QLatin1String("rquote"))
            addText(QString(QChar(0x2019)));
        else if (name == QLatin1String("ldblquote"))
            addText(QString(QChar(0x201C)));
        else if (name == QLatin1String("rdblquote"))
            addText(QString(QChar(0x201D)));
    }

    void unicodeCharacter(int value)
    {
        addText(QString(QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value))));
        // Skip the fallback characters that follow for readers without Unicode.
        for (int left = m_state.unicodeFallback; left > 0 && m_pos < m_in.size(); --left) {
            const QChar c = m_in.at(m_pos);
            if (c == QLatin1Char('{') || c == QLatin1Char('}'))
                break;
            if (c == QLatin1Char('\\')) {
                if (m_pos + 1 < m_in.size() && m_in.at(m_pos + 1) == QLatin1Char('\''))
                    m_pos = qMin(m_pos + 4, m_in.size());
                else
                    break;
            } else {
                ++m_pos;
            }
        }
    }

    void addText(const QString &text)
    {
        if (m_state.skip || m_state.colourTable)
            return;
        RtfRun run;
        run.text = text;
        run.bold = m_state.bold;
        run.italic = m_state.italic;
        run.underline = m_state.underline;
        run.pointSize = m_state.halfPoints / 2.0;
        if (m_state.colourIndex < m_colours.size())
            run.colour = m_colours.at(m_state.colourIndex);
        if (!m_paragraph.runs.isEmpty() && m_paragraph.runs.last().sameFormat(run))
            m_paragraph.runs.last().text += text;
        else
            m_paragraph.runs.append(run);
    }

    void endParagraph()
    {
        if (m_state.skip || m_state.colourTable)
            return;
        m_doc.paragraphs.append(m_paragraph);
        m_paragraph = RtfParagraph();
    }

    void endColourEntry()
    {
        // An entry without values is the box's own colour (usually the first).
        m_colours.append(m_entryHasValue
                             ? std::optional<quint32>((quint32(m_red & 0xFF) << 16) |
                                                      (quint32(m_green & 0xFF) << 8) | quint32(m_blue & 0xFF))
                             : std::nullopt);
        m_red = m_green = m_blue = 0;
        m_entryHasValue = false;
    }

    void endColourTable()
    {
        if (m_entryHasValue)
            endColourEntry();
    }

    const QString &m_in;
    qsizetype m_pos = 0;
    GroupState m_state;
    QList<GroupState> m_stack;
    bool m_groupStart = false;
    QList<std::optional<quint32>> m_colours;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_entryHasValue = false;
    RtfParagraph m_paragraph;
    RtfDocument m_doc;
};

} // namespace

bool RtfReader::isRtf(const QString &text) { return text.trimmed().startsWith(QLatin1String("{\\rtf")); }

RtfDocument RtfReader::read(const QString &rtf) { return Parser(rtf).run(); }

} // namespace vesk
