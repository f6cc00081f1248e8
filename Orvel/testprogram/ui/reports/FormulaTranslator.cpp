#include "FormulaTranslator.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/SearchText.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace vesk {

namespace {

struct ParseError {
    QString message;
};

struct Token {
    enum class Kind { Field, Text, Number, Word, Operator, Open, Close, Comma, End };
    Kind kind = Kind::End;
    QString text; // field name, text value, number, word or operator as written
    int position = 0;
};

QList<Token> tokenize(const QString &formula)
{
    QList<Token> tokens;
    int i = 0;
    const int n = int(formula.size());
    auto at = [&](int k) { return k < n ? formula.at(k) : QChar(); };
    while (i < n) {
        const QChar c = formula.at(i);
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'{') {
            const int close = int(formula.indexOf(u'}', i));
            if (close < 0)
                throw ParseError{
                    QStringLiteral("a field name opened at position %1 is never closed").arg(i + 1)};
            tokens << Token{Token::Kind::Field, formula.mid(i + 1, close - i - 1), start};
            i = close + 1;
        } else if (c == u'\'') {
            // Never a null string, which would reach SQL as Null: '' is an empty text.
            QString value = QStringLiteral("");
            ++i;
            for (;;) {
                if (i >= n)
                    throw ParseError{
                        QStringLiteral("a text opened at position %1 is never closed").arg(start + 1)};
                if (formula.at(i) == u'\'') {
                    if (at(i + 1) == u'\'') { // a doubled quote stands for one quote
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += formula.at(i++);
            }
            tokens << Token{Token::Kind::Text, value, start};
        } else if (c.isDigit() || ((c == u'.' || c == u'-') && at(i + 1).isDigit()) ||
                   (c == u'-' && at(i + 1) == u'.' && at(i + 2).isDigit())) {
            ++i;
            while (i < n && (formula.at(i).isDigit() || formula.at(i) == u'.'))
                ++i;
            tokens << Token{Token::Kind::Number, formula.mid(start, i - start), start};
        } else if (c.isLetter()) {
            while (i < n && (formula.at(i).isLetterOrNumber() || formula.at(i) == u'_'))
                ++i;
            tokens << Token{Token::Kind::Word, formula.mid(start, i - start), start};
        } else if (c == u'<' || c == u'>' || c == u'=') {
            ++i;
            if (c == u'<' && (at(i) == u'=' || at(i) == u'>'))
                ++i;
            else if (c == u'>' && at(i) == u'=')
                ++i;
            tokens << Token{Token::Kind::Operator, formula.mid(start, i - start), start};
        } else if (c == u'(') {
            tokens << Token{Token::Kind::Open, QStringLiteral("("), start};
            ++i;
        } else if (c == u')') {
            tokens << Token{Token::Kind::Close, QStringLiteral(")"), start};
            ++i;
        } else if (c == u',') {
            tokens << Token{Token::Kind::Comma, QStringLiteral(","), start};
            ++i;
        } else {
            throw ParseError{QStringLiteral("unexpected character '%1' at position %2").arg(c).arg(i + 1)};
        }
    }
    tokens << Token{Token::Kind::End, QString(), int(n)};
    return tokens;
}

struct Operand {
    enum class Kind { Value, Range };
    // What a value is, which decides how it compares with the other side.
    enum class Type { Number, Text, Date, Time };
    Kind kind = Kind::Value;
    Type type = Type::Number;
    QString sql;
    // The value as stored, a blank text still a text (a phone number's mask
    // empty text aside): what a number is read from. A text field's sql makes
    // a blank Null, which runs the collation over every line first, while
    // search_number finds no number in Null, '' or blanks anyway. The same
    // placeholders as sql, in the same order.
    QString numberSql;
    QVariantList values;
    bool hasField = false;
    bool namesResultLine = false; // a TestResults field
    bool textField = false;       // a text field, or its upper or lower case: Null when it prints blank
    bool maskedPhone = false;     // a phone number's field, or a function of one
    bool literalText = false;     // a quoted text as typed, or its upper or lower case

    QDate from, to; // a range's first and last day
};

// Texts are compared by the search's rule; run numbers, counts, dates and
// times as they are, which keeps the run number's index in use.
Operand::Type fieldType(const ReportFields::Field &field)
{
    if (ReportFields::isText(field))
        return Operand::Type::Text;
    switch (ReportFields::valueKind(field)) {
    case ReportFields::ValueKind::Date: return Operand::Type::Date;
    case ReportFields::ValueKind::Time: return Operand::Type::Time;
    default: return Operand::Type::Number;
    }
}

// What a day or a time of day is called where it is refused; nothing for
// every other value.
const char *dayOrTime(Operand::Type type)
{
    switch (type) {
    case Operand::Type::Date: return "date";
    case Operand::Type::Time: return "time of day";
    default: return nullptr;
    }
}

// One term of the formula's top-level AND: a comparison, a group in
// parentheses, or a whole condition that holds an OR; its values in the
// order of its placeholders.
struct Term {
    QString sql;
    QVariantList values;
    bool namesResultLine = false; // a TestResults field
};
using Terms = QList<Term>;

// The AND of terms as one term.
Term joined(const Terms &terms)
{
    Term all;
    QStringList sql;
    for (const Term &term : terms) {
        sql << term.sql;
        all.values += term.values;
        all.namesResultLine = all.namesResultLine || term.namesResultLine;
    }
    all.sql = sql.join(QLatin1String(" AND "));
    return all;
}

class Parser {
public:
    Parser(const QList<Token> &tokens, FormulaTranslator::Scope scope, const QDate &today,
           QStringList emptyPhoneTexts)
        : m_tokens(tokens), m_scope(scope), m_today(today), m_emptyPhoneTexts(std::move(emptyPhoneTexts))
    {
        m_emptyPhoneTexts.removeDuplicates();
    }

    FormulaTranslator::Condition parse()
    {
        Terms terms = condition();
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("unexpected '%1'").arg(describe(peek())));
        if (m_scope == FormulaTranslator::Scope::Summary)
            terms = runTerms(terms);
        const Term whole = joined(terms);
        FormulaTranslator::Condition result;
        result.sql = whole.sql;
        result.values = whole.values;
        return result;
    }

private:
    const Token &peek() const { return m_tokens.at(m_pos); }
    const Token &next() { return m_tokens.at(m_pos++); }
    bool isWord(const Token &t, const char *word) const
    {
        return t.kind == Token::Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    static QString describe(const Token &t)
    {
        switch (t.kind) {
        case Token::Kind::End: return QStringLiteral("end of the formula");
        case Token::Kind::Field: return u'{' + t.text + u'}';
        case Token::Kind::Text: return u'\'' + t.text + u'\'';
        default: return t.text;
        }
    }
    // A refusal names the token it is about: the next one, or for a whole
    // comparison its operator and for a function its name.
    [[noreturn]] void fail(const QString &message) const { failAt(peek(), message); }
    [[noreturn]] static void failAt(const Token &token, const QString &message)
    {
        throw ParseError{QStringLiteral("%1 at position %2").arg(message).arg(token.position + 1)};
    }
    void expect(Token::Kind kind, const char *what)
    {
        if (peek().kind != kind)
            fail(QStringLiteral("'%1' expected instead of '%2'").arg(QLatin1String(what), describe(peek())));
        ++m_pos;
    }

    // A summary report lists the runs of the lines a results report lists:
    // a run whose one line, with the run's own fields, meets the whole
    // formula. Asking each comparison of a line apart would let one line
    // meet one of them and another line the next, so the terms that name a
    // line's field are asked of each line together. A term of the run's own
    // fields alone is asked of the run, before its lines: a run that fails
    // it has no line to look at, and the run number's index finds the runs
    // that meet it. A formula whose top level is an OR is one term.
    static Terms runTerms(const Terms &terms)
    {
        Terms ofRun;
        Terms ofLine;
        for (const Term &term : terms)
            (term.namesResultLine ? ofLine : ofRun) << term;
        if (ofLine.isEmpty())
            return ofRun;
        const Term lines = joined(ofLine);
        ofRun << Term{QStringLiteral("EXISTS (SELECT 1 FROM \"TestResults\" AS r WHERE r.\"RunID\" = "
                                     "s.\"RunID\" AND (%1))")
                          .arg(lines.sql),
                      lines.values, true};
        return ofRun;
    }

    // The terms of the formula's AND; an OR makes the whole one term.
    Terms condition()
    {
        Terms terms = conjunction();
        if (!isWord(peek(), "OR"))
            return terms;
        Term whole = joined(terms);
        while (isWord(peek(), "OR")) {
            ++m_pos;
            const Term next = joined(conjunction());
            whole.sql = QStringLiteral("%1 OR %2").arg(whole.sql, next.sql);
            whole.values += next.values;
            whole.namesResultLine = whole.namesResultLine || next.namesResultLine;
        }
        return {whole};
    }

    Terms conjunction()
    {
        Terms terms = primary();
        while (isWord(peek(), "AND")) {
            ++m_pos;
            terms += primary();
        }
        return terms;
    }

    // Parentheses around an AND are no term of their own: its terms are the
    // terms of the AND around it (AND binds before OR, in SQL too).
    Terms primary()
    {
        if (peek().kind == Token::Kind::Open) {
            const Nesting nesting(*this);
            ++m_pos;
            Terms inner = condition();
            expect(Token::Kind::Close, ")");
            if (inner.size() == 1)
                inner.first().sql = u'(' + inner.first().sql + u')';
            return inner;
        }
        return {comparison()};
    }

    Term comparison()
    {
        Operand left = operand();
        Term term;
        const Token &op = peek();
        if (isWord(op, "LIKE")) {
            ++m_pos;
            if (peek().kind != Token::Kind::Text)
                fail(QStringLiteral("a quoted pattern expected after LIKE instead of '%1'")
                         .arg(describe(peek())));
            if (!left.hasField || left.kind == Operand::Kind::Range)
                failAt(op, QStringLiteral("LIKE needs a field on its left"));
            term.sql = QStringLiteral("search_match(%1, ?)").arg(left.sql);
            term.values = left.values;
            term.values << phoneValue(left, next().text);
            term.namesResultLine = left.namesResultLine;
            return term;
        }
        if (op.kind != Token::Kind::Operator)
            fail(QStringLiteral("a comparison expected instead of '%1'").arg(describe(op)));
        ++m_pos;
        QString how = op.text;
        Operand right = operand();
        // Two ranges, which name no field, are refused here too.
        if (!left.hasField && !right.hasField)
            failAt(op, QStringLiteral("a comparison must name a field"));
        refuseUnlike(left, right, op);
        term.namesResultLine = left.namesResultLine || right.namesResultLine;
        if (left.kind == Operand::Kind::Range) {
            std::swap(left, right);
            how = mirrored(how);
        }
        if (right.kind == Operand::Kind::Range) {
            QVariantList days;
            term.sql = rangeComparison(left.sql, how, right, days);
            term.values = left.values + days;
            return term;
        }
        blankEmptyPhoneText(left, right);
        blankEmptyPhoneText(right, left);
        const Operand *blankTested = how == QLatin1String("=") ? testedForBlank(left, right) : nullptr;
        if (blankTested) {
            term.sql = QStringLiteral("%1 IS NULL").arg(blankTested->sql);
            term.values = blankTested->values;
        } else {
            term.sql = QStringLiteral("%1 %2 %3").arg(compared(left, right), how, compared(right, left));
            term.values = left.values + right.values;
        }
        return term;
    }

    // One side of a comparison as SQL. A text compared with a number is read
    // as the number it begins with, never compared by the engine's order of
    // types (every text after every number); a text holding no number is
    // found by no comparison. Texts compare by the search's rule, and so does
    // a date or a time of day with a text: its column's declared type gives
    // it numeric affinity, under which the engine would turn a text on the
    // other side that looks like a number ('12', '2024') into that number
    // and then order by type. Cast to a text, a stored value of any type is
    // a text and keeps the other side one. Against a date it stays the
    // column, which an index on it can serve.
    static QString compared(const Operand &side, const Operand &other)
    {
        using Type = Operand::Type;
        if (side.type == Type::Text && other.type == Type::Number)
            return QStringLiteral("search_number(%1)").arg(side.numberSql);
        if (side.type == Type::Number && other.type == Type::Text)
            return side.sql;
        if (side.type == Type::Text || other.type == Type::Text) {
            const QString text =
                dayOrTime(side.type) ? QStringLiteral("CAST(%1 AS TEXT)").arg(side.sql) : side.sql;
            return QStringLiteral("%1 COLLATE \"%2\"").arg(text, QLatin1String(SearchText::Collation));
        }
        return side.sql;
    }

    // A day or a time of day has no number to compare: a number against one
    // would compare by the engine's order of types, the same for every row.
    // Nor does a day have a time of day: a date and a time compared as texts
    // would tell nothing.
    static void refuseUnlike(const Operand &a, const Operand &b, const Token &op)
    {
        for (const auto &[day, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            const char *what = dayOrTime(day->type);
            if (what && other->type == Operand::Type::Number)
                failAt(op, QStringLiteral("a %1 cannot be compared with a number").arg(QLatin1String(what)));
        }
        if (dayOrTime(a.type) && dayOrTime(b.type) && a.type != b.type)
            failAt(op, QStringLiteral("a date and a time of day cannot be compared"));
    }

    // The text field that "a = b" asks to be blank: one side a text field,
    // the other a typed text that is blank by the search's rule; else nothing.
    static const Operand *testedForBlank(const Operand &a, const Operand &b)
    {
        const auto blankText = [](const Operand &value) {
            return value.literalText && SearchText::key(value.values.constFirst().toString()).isEmpty();
        };
        if (a.textField && blankText(b))
            return &a;
        if (b.textField && blankText(a))
            return &b;
        return nullptr;
    }

    // A phone number's mask empty text, typed as its value, is a blank
    // number, as the report prints the stored one. The typed text is matched
    // by the rule of the comparison it feeds, blanks around it included.
    QString phoneValue(const Operand &field, const QString &text) const
    {
        const bool emptyMaskText =
            field.maskedPhone &&
            std::any_of(m_emptyPhoneTexts.cbegin(), m_emptyPhoneTexts.cend(),
                        [&text](const QString &empty) { return SearchText::compare(text, empty) == 0; });
        return emptyMaskText ? QStringLiteral("") : text;
    }
    void blankEmptyPhoneText(const Operand &field, Operand &value) const
    {
        if (value.literalText)
            value.values = {phoneValue(field, value.values.constFirst().toString())};
    }

    static QString mirrored(const QString &op)
    {
        if (op == QLatin1String("<"))
            return QStringLiteral(">");
        if (op == QLatin1String(">"))
            return QStringLiteral("<");
        if (op == QLatin1String("<="))
            return QStringLiteral(">=");
        if (op == QLatin1String(">="))
            return QStringLiteral("<=");
        return op;
    }

    // A field against a range of days: "=" is inside the range, "<" before
    // its first day, ">" from its first day on.
    static QString rangeComparison(const QString &left, const QString &op, const Operand &range,
                                   QVariantList &values)
    {
        const QString from = range.from.toString(Qt::ISODate);
        const QString to = range.to.toString(Qt::ISODate);
        if (op == QLatin1String("=")) {
            values << from << to;
            return QStringLiteral("%1 BETWEEN ? AND ?").arg(left);
        }
        if (op == QLatin1String("<>")) {
            values << from << to;
            return QStringLiteral("%1 NOT BETWEEN ? AND ?").arg(left);
        }
        if (op == QLatin1String("<")) {
            values << from;
            return QStringLiteral("%1 < ?").arg(left);
        }
        if (op == QLatin1String("<=")) {
            values << to;
            return QStringLiteral("%1 <= ?").arg(left);
        }
        values << from;
        return QStringLiteral("%1 >= ?").arg(left);
    }

    Operand operand()
    {
        const Token &t = peek();
        Operand result;
        switch (t.kind) {
        case Token::Kind::Field: {
            const qsizetype dot = t.text.indexOf(u'.');
            const auto field =
                dot < 0 ? std::nullopt
                        : ReportFields::find(t.text.left(dot).trimmed(), t.text.mid(dot + 1).trimmed());
            if (!field)
                fail(QStringLiteral("unknown field {%1}").arg(t.text));
            ++m_pos;
            result.sql = ReportFields::sql(*field);
            result.maskedPhone = ReportFields::isMaskedPhone(*field);
            if (result.maskedPhone && !m_emptyPhoneTexts.isEmpty()) {
                // A mask's empty text prints blank: the field holds no number.
                const QStringList marks(m_emptyPhoneTexts.size(), QStringLiteral("?"));
                result.sql = QStringLiteral("CASE WHEN %1 IN (%2) THEN NULL ELSE %1 END")
                                 .arg(result.sql, marks.join(QLatin1String(", ")));
                for (const QString &empty : m_emptyPhoneTexts)
                    result.values << empty;
            }
            result.numberSql = result.sql;
            result.hasField = true;
            result.namesResultLine = field->table == ReportFields::Table::TestResults;
            result.type = fieldType(*field);
            if (result.type == Operand::Type::Text) {
                // A text that prints blank has no value here (the class's rule).
                result.textField = true;
                result.sql = QStringLiteral("nullif(%1 COLLATE \"%2\", '')")
                                 .arg(result.sql, QLatin1String(SearchText::Collation));
            }
            return result;
        }
        case Token::Kind::Text:
            ++m_pos;
            result.sql = result.numberSql = QStringLiteral("?");
            result.values << t.text;
            result.type = Operand::Type::Text;
            result.literalText = true;
            return result;
        case Token::Kind::Number: {
            bool ok = false;
            QVariant value;
            if (t.text.contains(u'.'))
                value = t.text.toDouble(&ok);
            else
                value = t.text.toLongLong(&ok);
            if (!ok)
                fail(QStringLiteral("'%1' is not a number").arg(t.text));
            ++m_pos;
            result.sql = result.numberSql = QStringLiteral("?");
            result.values << value;
            return result;
        }
        case Token::Kind::Word: return wordOperand();
        default: fail(QStringLiteral("a field or a value expected instead of '%1'").arg(describe(t)));
        }
    }

    Operand wordOperand()
    {
        Operand result;
        const Token &t = peek();
        if (isWord(t, "Last7Days") || isWord(t, "YearToDate")) {
            ++m_pos;
            result.kind = Operand::Kind::Range;
            result.to = m_today;
            result.from = isWord(t, "Last7Days") ? m_today.addDays(-6) : QDate(m_today.year(), 1, 1);
            result.type = Operand::Type::Date;
            return result;
        }
        if (isWord(t, "Date")) {
            ++m_pos;
            expect(Token::Kind::Open, "(");
            const int year = wholeNumber();
            expect(Token::Kind::Comma, ",");
            const int month = wholeNumber();
            expect(Token::Kind::Comma, ",");
            const int day = wholeNumber();
            expect(Token::Kind::Close, ")");
            const QDate date(year, month, day);
            if (!date.isValid())
                failAt(t, QStringLiteral("Date(%1,%2,%3) is not a date").arg(year).arg(month).arg(day));
            result.sql = result.numberSql = QStringLiteral("?");
            result.values << date.toString(Qt::ISODate);
            result.type = Operand::Type::Date;
            return result;
        }
        const bool upper = isWord(t, "UpperCase");
        const bool toNumber = isWord(t, "ToNumber");
        if (!upper && !toNumber && !isWord(t, "LowerCase"))
            fail(QStringLiteral("unknown word '%1'").arg(t.text));
        const Nesting nesting(*this);
        ++m_pos;
        expect(Token::Kind::Open, "(");
        Operand inner = operand();
        if (inner.kind == Operand::Kind::Range)
            failAt(t, QStringLiteral("a date range cannot be converted"));
        expect(Token::Kind::Close, ")");
        if (toNumber) {
            if (const char *what = dayOrTime(inner.type))
                failAt(t, QStringLiteral("ToNumber() reads the number a text begins with, not a %1")
                              .arg(QLatin1String(what)));
            inner.sql = inner.numberSql = QStringLiteral("search_number(%1)").arg(inner.numberSql);
            inner.type = Operand::Type::Number;
            inner.textField = false;
            inner.literalText = false;
        } else if (inner.literalText) {
            // A typed text's case is changed here, so that it stays a typed
            // text: UpperCase('') is '' and asks for a blank field as '' does.
            const QString typed = inner.values.constFirst().toString();
            inner.values = {upper ? typed.toUpper() : typed.toLower()};
        } else {
            // The engine's own UPPER() and LOWER() know only the English letters.
            const QString function =
                upper ? QStringLiteral("search_upper(%1)") : QStringLiteral("search_lower(%1)");
            inner.sql = function.arg(inner.sql);
            inner.numberSql = function.arg(inner.numberSql);
            // The case of a date or a time is the date or the time.
            if (!dayOrTime(inner.type))
                inner.type = Operand::Type::Text;
        }
        return inner;
    }

    int wholeNumber()
    {
        const Token &t = peek();
        bool ok = false;
        const int value = t.kind == Token::Kind::Number ? t.text.toInt(&ok) : 0;
        if (!ok)
            fail(QStringLiteral("a whole number expected instead of '%1'").arg(describe(t)));
        ++m_pos;
        return value;
    }

    // Parentheses and functions nest by recursion; each level takes one of these.
    class Nesting {
    public:
        explicit Nesting(Parser &parser) : m_parser(parser)
        {
            if (++m_parser.m_depth > FormulaTranslator::MaxNesting)
                m_parser.fail(QStringLiteral("the formula is nested more than %1 levels deep")
                                  .arg(FormulaTranslator::MaxNesting));
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    const QList<Token> &m_tokens;
    FormulaTranslator::Scope m_scope;
    QDate m_today;
    QStringList m_emptyPhoneTexts;
    int m_pos = 0;
    int m_depth = 0;
};

} // namespace

FormulaTranslator::Condition FormulaTranslator::translate(const QString &formula, Scope scope,
                                                          const QDate &today,
                                                          const QStringList &emptyPhoneTexts)
{
    if (formula.trimmed().isEmpty())
        return {};
    try {
        const QList<Token> tokens = tokenize(formula);
        return Parser(tokens, scope, today, emptyPhoneTexts).parse();
    } catch (const ParseError &error) {
        Condition failed;
        failed.error = QStringLiteral("The selection formula cannot be read: %1.").arg(error.message);
        return failed;
    }
}

} // namespace vesk
