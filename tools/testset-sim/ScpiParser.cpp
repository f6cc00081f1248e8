#include "ScpiParser.h"

#include <QLocale>
#include <QRegularExpression>
#include <utility>

namespace vesk::sim {

namespace {

// Splits at `separator` outside quotes; false when a quote is left open.
bool splitOutsideQuotes(const QString &text, QChar separator, QStringList &parts)
{
    QString current;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == separator) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return quote.isNull();
}

struct Node {
    QString mnemonic; // upper case
    QString suffix;   // digits, may be empty
};

Node splitNode(const QString &node)
{
    int end = int(node.size());
    while (end > 0 && node[end - 1].isDigit())
        --end;
    return {node.left(end).toUpper(), node.mid(end)};
}

struct PatternNode {
    QString shortForm;
    QString longForm;
    QString suffix;
    bool optional = false;
};

QList<PatternNode> patternNodes(QString pattern)
{
    QList<PatternNode> nodes;
    // Brackets mark optional nodes, written "[:NEXT]", "[SENSe:]" or
    // "[SENSe]:"; normalise the first form to ":[NEXT]". A node is optional
    // when its bracket opens in it.
    pattern.replace(QStringLiteral("[:"), QStringLiteral(":["));
    if (pattern.startsWith(u':'))
        pattern.remove(0, 1);
    for (QString part : pattern.split(u':', Qt::SkipEmptyParts)) {
        PatternNode node;
        node.optional = part.contains(u'[');
        part.remove(u'[');
        part.remove(u']');
        if (part.isEmpty())
            continue;
        int end = int(part.size());
        while (end > 0 && part[end - 1].isDigit())
            --end;
        node.suffix = part.mid(end);
        const QString name = part.left(end);
        int shortLength = 0;
        while (shortLength < name.size() && !name[shortLength].isLower())
            ++shortLength;
        node.shortForm = name.left(shortLength).toUpper();
        node.longForm = name.toUpper();
        nodes << node;
    }
    return nodes;
}

bool nodeMatches(const PatternNode &pattern, const Node &node)
{
    if (node.mnemonic != pattern.shortForm && node.mnemonic != pattern.longForm)
        return false;
    if (node.suffix == pattern.suffix)
        return true;
    // A node without a suffix means suffix 1.
    return (node.suffix.isEmpty() && pattern.suffix == u"1") ||
           (pattern.suffix.isEmpty() && node.suffix == u"1");
}

bool matchNodes(const QList<PatternNode> &pattern, int p, const QList<Node> &nodes, int n)
{
    if (p == pattern.size())
        return n == nodes.size();
    if (n < nodes.size() && nodeMatches(pattern[p], nodes[n]) && matchNodes(pattern, p + 1, nodes, n + 1))
        return true;
    return pattern[p].optional && matchNodes(pattern, p + 1, nodes, n);
}

ScpiParameter parseParameter(const QString &raw)
{
    ScpiParameter parameter;
    parameter.text = raw.trimmed();
    const QString &t = parameter.text;
    if (t.size() >= 2 && (t.front() == u'\'' || t.front() == u'"') && t.back() == t.front()) {
        parameter.quoted = true;
        const QString quote = t.left(1);
        parameter.text = t.mid(1, t.size() - 2).replace(quote + quote, quote);
        return parameter;
    }
    if (const auto number = ScpiParser::parseNumber(t))
        return *number;
    return parameter;
}

} // namespace

QList<ScpiCommand> ScpiParser::parseLine(const QString &line, ScpiError *error)
{
    const auto fail = [error](int code, const QString &text) {
        if (error)
            *error = ScpiError{code, text};
        return QList<ScpiCommand>();
    };
    QList<ScpiCommand> commands;
    QStringList units;
    if (!splitOutsideQuotes(line, u';', units))
        return fail(-151, QStringLiteral("Invalid string data"));
    QStringList level; // the header path that a relative header continues
    for (const QString &rawUnit : std::as_const(units)) {
        const QString unit = rawUnit.trimmed();
        if (unit.isEmpty())
            continue;
        int gap = 0;
        while (gap < unit.size() && !unit[gap].isSpace())
            ++gap;
        QString header = unit.left(gap);
        const QString rest = unit.mid(gap).trimmed();

        ScpiCommand command;
        command.query = header.endsWith(u'?');
        if (command.query)
            header.chop(1);
        if (header.startsWith(u'*')) {
            command.common = true;
            command.header = header.toUpper();
        } else {
            const bool absolute = header.startsWith(u':');
            QStringList nodes = header.split(u':', Qt::SkipEmptyParts);
            if (nodes.isEmpty())
                return fail(-110, QStringLiteral("Command header error"));
            if ((absolute ? 0 : level.size()) + nodes.size() > MaxHeaderDepth)
                return fail(-113, QStringLiteral("Undefined header"));
            for (QString &node : nodes)
                node = node.toUpper();
            const QStringList full = absolute ? nodes : level + nodes;
            command.header = full.join(u':');
            level = full.mid(0, full.size() - 1);
        }
        if (command.query)
            command.header += u'?';
        if (!rest.isEmpty()) {
            QStringList parts;
            splitOutsideQuotes(rest, u',', parts);
            for (const QString &part : std::as_const(parts))
                command.parameters << parseParameter(part);
        }
        commands << command;
    }
    return commands;
}

bool ScpiParser::matches(const QString &pattern, const ScpiCommand &command)
{
    QString p = pattern.trimmed();
    const bool patternQuery = p.endsWith(u'?');
    if (patternQuery)
        p.chop(1);
    if (patternQuery != command.query)
        return false;
    QString header = command.header;
    if (command.query)
        header.chop(1);
    if (p.startsWith(u'*') || command.common)
        return p.toUpper() == header;
    QList<Node> nodes;
    for (const QString &node : header.split(u':', Qt::SkipEmptyParts))
        nodes << splitNode(node);
    return matchNodes(patternNodes(p), 0, nodes, 0);
}

std::optional<ScpiParameter> ScpiParser::parseNumber(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*([A-Za-z%]*)\\s*$"));
    const auto match = re.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(1), &ok);
    if (!ok)
        return std::nullopt;
    const QString suffix = match.captured(2).toUpper();
    // Suffixes in their SCPI meaning: "M" is milli except in "MHZ" and "MOHM".
    static const QList<std::pair<QString, std::pair<double, QString>>> units = {
        {QStringLiteral(""), {1, QString()}},
        {QStringLiteral("HZ"), {1, QStringLiteral("HZ")}},
        {QStringLiteral("KHZ"), {1e3, QStringLiteral("HZ")}},
        {QStringLiteral("MHZ"), {1e6, QStringLiteral("HZ")}},
        {QStringLiteral("GHZ"), {1e9, QStringLiteral("HZ")}},
        {QStringLiteral("S"), {1, QStringLiteral("S")}},
        {QStringLiteral("MS"), {1e-3, QStringLiteral("S")}},
        {QStringLiteral("US"), {1e-6, QStringLiteral("S")}},
        {QStringLiteral("NS"), {1e-9, QStringLiteral("S")}},
        {QStringLiteral("V"), {1, QStringLiteral("V")}},
        {QStringLiteral("MV"), {1e-3, QStringLiteral("V")}},
        {QStringLiteral("UV"), {1e-6, QStringLiteral("V")}},
        {QStringLiteral("W"), {1, QStringLiteral("W")}},
        {QStringLiteral("MW"), {1e-3, QStringLiteral("W")}},
        {QStringLiteral("DB"), {1, QStringLiteral("DB")}},
        {QStringLiteral("DBM"), {1, QStringLiteral("DBM")}},
        {QStringLiteral("PCT"), {1, QStringLiteral("PCT")}},
        {QStringLiteral("%"), {1, QStringLiteral("PCT")}},
        {QStringLiteral("DEG"), {1, QStringLiteral("DEG")}},
        {QStringLiteral("RAD"), {1, QStringLiteral("RAD")}},
    };
    for (const auto &[name, scaleUnit] : units) {
        if (name == suffix) {
            ScpiParameter parameter;
            parameter.text = text.trimmed();
            parameter.number = value * scaleUnit.first;
            parameter.unit = scaleUnit.second;
            return parameter;
        }
    }
    return std::nullopt;
}

} // namespace vesk::sim
