#include "FailureCodes.h"

#include "ColumnLimits.h"
#include "Database.h"
#include "ResultsStore.h"

#include "common/NumberText.h"

#include <QRegularExpression>

#include <algorithm>

namespace vesk {

FailureCodes::FailureCodes(Database &database, Dialogs &dialogs, CatalogueText catalogue, Room room)
    : m_db(database), m_dialogs(dialogs), m_catalogue(std::move(catalogue)), m_room(room)
{
}

FailureCodes::Room FailureCodes::Room::in(Database &results)
{
    if (!results.isOpen())
        return {};
    const ResultsStore::LineWidths widths = ResultsStore::lineWidths(results);
    return {widths.title, widths.measured};
}

bool FailureCodes::Room::keeps(const Entry &entry) const
{
    const auto fits = [](const QString &text, std::optional<int> width) {
        return !width || Database::characterCount(text) <= *width;
    };
    return fits(entry.description, description) && fits(entry.code, code);
}

QString FailureCodes::Room::limits() const
{
    QStringList parts;
    if (description)
        parts << QStringLiteral("a failure description can have at most %1 characters").arg(*description);
    if (code)
        parts << QStringLiteral("a failure code at most %1").arg(*code);
    if (parts.isEmpty())
        return {};
    QString sentence = parts.join(QLatin1String(" and ")) +
                       QStringLiteral(", as many as a test result line keeps in the results database.");
    sentence[0] = sentence.at(0).toUpper();
    return sentence;
}

FailureCodes::Entry FailureCodes::entry(const QString &line)
{
    const qsizetype tilde = line.indexOf(u'~');
    if (tilde < 0)
        return {line.trimmed(), QString()};
    return {line.left(tilde).trimmed(), line.mid(tilde + 1).trimmed()};
}

bool FailureCodes::isCode(const QString &code) { return num::IsDecimalText(code); }

std::optional<QList<FailureCodes::Entry>> FailureCodes::entries(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
    QStringList lines = text.split(lineEnd);
    // One line end after the last line ends that line; it starts no empty one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<Entry> result;
    for (const QString &line : lines) {
        // The code is checked as it is kept; a line without "~" has an empty
        // one, which is no number.
        Entry parsed = entry(line);
        if (!isCode(parsed.code))
            return std::nullopt;
        result.append(std::move(parsed));
    }
    return result;
}

QString FailureCodes::LoadFailureCodes()
{
    Database::Rows rows =
        m_db.query(QStringLiteral("SELECT \"Failure Description\", \"Failure Code\" FROM \"Failure Codes\" "
                                  "ORDER BY rowid"));
    // Ordered by description as a person reads a list, without regard to
    // letter case in any alphabet ("apple core" before "Zebra stripe", "Éa"
    // before "éb"); sorted here because the engine's NOCASE folds the ASCII
    // letters only. Equal ones stay as stored.
    std::stable_sort(rows.rows.begin(), rows.rows.end(), [](const QVariantList &a, const QVariantList &b) {
        return a.at(0).toString().compare(b.at(0).toString(), Qt::CaseInsensitive) < 0;
    });
    QStringList lines;
    // A Null field reads as empty, so every row reaches the text and the next
    // save keeps it.
    for (const QVariantList &row : std::as_const(rows.rows))
        lines << row.at(0).toString() + u'~' + row.at(1).toString();
    return lines.join(u'\n');
}

bool FailureCodes::SaveFailureCodes(const QString &text)
{
    const std::optional<QList<Entry>> list = entries(text);
    if (!list) {
        m_dialogs.messageBox(m_catalogue(13519), QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    // A code is stored with a run as it is listed here, or not at all.
    for (const Entry &entry : *list) {
        if (!m_room.keeps(entry)) {
            m_dialogs.messageBox(QStringLiteral("Error in failure code entry '%1~%2'. %3")
                                     .arg(entry.description, entry.code, m_room.limits()),
                                 QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
            return false;
        }
    }
    try {
        Database::Transaction transaction(m_db);
        m_db.execute(QStringLiteral("DROP TABLE IF EXISTS \"Failure Codes\""));
        // The fields hold 50 characters: the column limits refuse a longer
        // entry rather than cut it, and the old list stays.
        m_db.execute(
            ColumnLimits::createTable(QStringLiteral("Failure Codes"),
                                      {{QStringLiteral("Failure Description"), QStringLiteral("TEXT (50)")},
                                       {QStringLiteral("Failure Code"), QStringLiteral("TEXT (50)")}}));
        for (const Entry &entry : *list) {
            m_db.execute(
                QStringLiteral("INSERT INTO \"Failure Codes\" (\"Failure Description\", \"Failure Code\") "
                               "VALUES (?, ?)"),
                {entry.description, entry.code});
        }
        transaction.commit();
    } catch (const AppError &error) {
        // The catalogue text says what failed; the engine's words say why.
        m_dialogs.messageBox(m_catalogue(13521) + u' ' + error.description(), QString(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Critical);
        return false;
    }
    m_dialogs.messageBox(m_catalogue(13520), QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
    return true;
}

} // namespace vesk
