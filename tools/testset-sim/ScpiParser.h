#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vesk::sim {

// One parameter of a command, as the instrument reads it.
struct ScpiParameter {
    QString text;                 // as sent, blanks around it removed
    bool quoted = false;          // a string parameter ('...' or "..."), text without the quotes
    std::optional<double> number; // the value in base units when it reads as a number
    QString unit;                 // the unit's base name ("HZ", "DBM", "S"), upper case

    double toDouble(double fallback = 0) const { return number.value_or(fallback); }
};

// One command of a program message, its header resolved to the full path.
struct ScpiCommand {
    QString header; // full header as the instrument resolved it, upper case: "TRIG:MODE:SETT", "*IDN?"
    bool query = false;
    bool common = false; // "*" command
    QList<ScpiParameter> parameters;
};

// Why a program message could not be read: the SCPI error number and text.
struct ScpiError {
    int code = 0;
    QString text;
};

// Reads program messages the way SCPI instruments do: short and long forms,
// any letter case, ";" between commands (the next header starts at the level
// of the previous one, ":" returns to the root, common commands do not move
// the level), parameters separated by "," with numbers, units and quoted texts.
class ScpiParser {
public:
    // No command of the tree is deeper than this many nodes; a header that
    // goes deeper (a long chain of relative headers) is undefined. It also
    // keeps the reading of a line linear in its length.
    static constexpr int MaxHeaderDepth = 12;

    // The commands of one line; empty with `error` set when it is malformed.
    static QList<ScpiCommand> parseLine(const QString &line, ScpiError *error = nullptr);

    // Whether `command` is the command of `pattern`, a header in the usual
    // notation: long form with its short form in capitals, optional nodes in
    // brackets, a numeric suffix after the node, "?" for the query:
    // "SYSTem:ERRor[:NEXT]?", "STATus:HARDware1:ENABle", "*IDN?".
    static bool matches(const QString &pattern, const ScpiCommand &command);

    // A number with an optional multiplier and unit: "850.5", "-10DBM",
    // "1.5 MHZ", "20ms"; none when the text is no number.
    static std::optional<ScpiParameter> parseNumber(const QString &text);
};

} // namespace vesk::sim
