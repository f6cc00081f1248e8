#pragma once

#include <QString>

namespace vesk {

class Database;

// How a search compares texts, one rule for "=", "<", ">", LIKE and the rest:
// blanks at the end never count (a run's plan name and serial number are
// stored padded to their fixed widths) and neither does letter case, in any
// alphabet. The rule reaches SQL as a collation and three functions that
// install() adds to a connection:
//
//   x COLLATE "SearchText" = y    compares by the rule
//   search_match(x, pattern)      1 when x matches pattern by the rule
//                                 ("*" any run of characters, "?" one character)
//   search_upper(x), search_lower(x)  Unicode upper and lower case
class SearchText {
public:
    static constexpr const char *Collation = "SearchText";

    // What two texts are compared by: without trailing blanks, case folded
    // (upper case first, so "ß" and "SS" fold alike).
    static QString key(const QString &text);
    // <0, 0 or >0 as a before, equal to or after b.
    static int compare(const QString &a, const QString &b);
    static bool matches(const QString &text, const QString &pattern);

    // Adds the collation and the functions to the database's open connection
    // (again after a reopening; adding them twice replaces them). Throws a
    // DatabaseError when the engine refuses.
    static void install(Database &db);
};

} // namespace vesk
