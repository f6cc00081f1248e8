/*
 * Implements the SearchText rule and adds it to an SQLite connection. The engine hands text over
 * as native UTF-16, which the helpers turn into QString. One collation callback and four function
 * callbacks each wrap a SearchText static: compare, matches, key-free case mapping, or number. A
 * Null argument always gives a Null result. addTo registers all five at once.
 */
#include "SearchText.h"

#include <QList>
#include <QLocale>

#include <sqlite3.h>

namespace vesk {

namespace {

// The text of a function argument or collation operand, handed over by the
// engine as native UTF-16 of `bytes` bytes.
QString utf16Text(const void *data, int bytes)
{
    // QString counts 16-bit units, not bytes, so the engine's byte count is halved.
    return QString::fromUtf16(static_cast<const char16_t *>(data), bytes / 2);
}

QString argumentText(sqlite3_value *value)
{
    // The text must be asked for before its size, so that the byte count describes the UTF-16 form
    // just made.
    const void *data = sqlite3_value_text16(value);
    return utf16Text(data, sqlite3_value_bytes16(value));
}

int collate(void *, int bytesA, const void *a, int bytesB, const void *b)
{
    return SearchText::compare(utf16Text(a, bytesA), utf16Text(b, bytesB));
}

void resultText(sqlite3_context *context, const QString &text)
{
    // SQLITE_TRANSIENT makes the engine copy the text. The QString is gone once the callback
    // returns.
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void match(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // A Null text or pattern gives Null rather than 0, so a match never selects a Null cell.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, SearchText::matches(argumentText(arguments[0]), argumentText(arguments[1])));
}

void upper(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        resultText(context, argumentText(arguments[0]).toUpper());
}

void lower(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        resultText(context, argumentText(arguments[0]).toLower());
}

void leadingNumber(sqlite3_context *context, int, sqlite3_value **arguments)
{
    switch (sqlite3_value_type(arguments[0])) {
    case SQLITE_INTEGER:
    // A stored number is already what search_number gives; only text and blobs are read for a
    // leading number.
    case SQLITE_FLOAT: sqlite3_result_value(context, arguments[0]); return;
    case SQLITE_NULL: sqlite3_result_null(context); return;
    default: break;
    }
    const QVariant value = SearchText::number(argumentText(arguments[0]));
    // No leading number becomes Null, which no comparison finds. A qlonglong stays an integer, and
    // anything else goes to the engine as a double.
    if (!value.isValid())
        sqlite3_result_null(context);
    else if (value.typeId() == QMetaType::LongLong)
        sqlite3_result_int64(context, value.toLongLong());
    else
        sqlite3_result_double(context, value.toDouble());
}

QList<char32_t> characters(const QString &text)
{
    QList<char32_t> result;
    result.reserve(text.size());
    // Taken as UCS-4, a character outside the basic plane is one element, so "?" takes it whole
    // rather than half a surrogate pair.
    for (const char32_t c : text.toUcs4())
        result << c;
    return result;
}

} // namespace

// For example, " ß " is trimmed to "ß", upper-cased to "SS", then folded to "ss", the same key as
// "Ss".
QString SearchText::key(const QString &text) { return text.trimmed().toUpper().toCaseFolded(); }

int SearchText::compare(const QString &a, const QString &b) { return key(a).compare(key(b)); }

bool SearchText::matches(const QString &text, const QString &pattern)
{
    // The usual wildcard walk: on a mismatch after a "*", let that "*" take
    // one character more and try again from there.
    const QList<char32_t> t = characters(key(text));
    const QList<char32_t> p = characters(key(pattern));
    qsizetype ti = 0, pi = 0, star = -1, resume = 0;
    // Trace "abc" against "a*c": "a" matches, then "*" sets star=1 and resume=0. "b" fails against
    // "c", so pi=2 and ti=1. "c" fails again, so ti=2, and then "c" matches and both ends are
    // reached.
    while (ti < t.size()) {
        if (pi < p.size() && p.at(pi) == U'*') {
            star = pi++;
            resume = ti;
        } else if (pi < p.size() && (p.at(pi) == U'?' || p.at(pi) == t.at(ti))) {
            ++ti;
            ++pi;
        } else if (star >= 0) {
            pi = star + 1;
            ti = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so "ab" matches "ab*".
    while (pi < p.size() && p.at(pi) == U'*')
        ++pi;
    return pi == p.size();
}

QVariant SearchText::number(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };
    const auto digits = [&] {
        const qsizetype from = i;
        while (isDigit(i))
            ++i;
        return i - from;
    };
    while (i < n && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Trace " -12.5 dBm": the blank is skipped, start=1, and the sign is taken. Two digits, the
    // point and one digit give count=3 and whole=false. The blank after them stops the reading, so
    // written is "-12.5".
    qsizetype count = digits();
    bool whole = true;
    if (i < n && text.at(i) == u'.') {
        ++i;
        count += digits();
        whole = false;
    }
    // A text holding only a sign or a point, like "-" or ".", has no digits and gives no number.
    if (count == 0)
        return {};
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        const qsizetype mark = i;
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        if (digits() > 0)
            whole = false;
        else
            i = mark; // "12 E" or "3Ex": the letter is the unit's
    }
    const QString written = text.mid(start, i - start);
    bool ok = false;
    if (whole) {
        // A whole number too large for qlonglong fails here and is read as a double below.
        const qlonglong value = written.toLongLong(&ok);
        if (ok)
            return value;
    }
    // Beyond the range of a double the reading is infinite or 0, as the
    // number's size says: the text still begins with a number.
    return QLocale::c().toDouble(written, &ok);
}

QString SearchText::addTo(void *engineHandle)
{
    auto *handle = static_cast<sqlite3 *>(engineHandle);
    constexpr int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    // All five registrations run before any result is looked at. The first code that is not
    // SQLITE_OK names the complaint.
    const int results[] = {
        sqlite3_create_collation_v2(handle, Collation, SQLITE_UTF16, nullptr, collate, nullptr),
        sqlite3_create_function_v2(handle, "search_match", 2, flags, nullptr, match, nullptr, nullptr,
                                   nullptr),
        sqlite3_create_function_v2(handle, "search_upper", 1, flags, nullptr, upper, nullptr, nullptr,
                                   nullptr),
        sqlite3_create_function_v2(handle, "search_lower", 1, flags, nullptr, lower, nullptr, nullptr,
                                   nullptr),
        sqlite3_create_function_v2(handle, "search_number", 1, flags, nullptr, leadingNumber, nullptr,
                                   nullptr, nullptr)};
    for (const int result : results) {
        if (result != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errstr(result));
    }
    return {};
}

} // namespace vesk
