#include "MergeLog.h"

#include "DatabaseError.h"

#include "common/FileWriting.h"

#include <QFileInfo>

namespace vesk {

MergeLog::MergeLog(Database &target, CatalogueText catalogue)
    : m_target(target), m_catalogue(std::move(catalogue))
{
}

MergeLog::~MergeLog() { close(); }

QString MergeLog::pathFor(const QString &targetPath)
{
    return QFileInfo(targetPath).absolutePath() + u'/' + QLatin1String(FileName);
}

void MergeLog::open(const QString &path)
{
    close();
    m_written = false;
    m_changes = false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw AppError(
            DatabaseError::FileNotFound,
            QStringLiteral("Could not create the log file '%1': %2").arg(path, m_file.errorString()));
}

void MergeLog::close() noexcept
{
    if (!m_file.isOpen())
        return;
    m_file.close();
    if (!m_written)
        m_file.remove();
}

void MergeLog::writeLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // Written at once (the file is unbuffered), so the entries a message
    // points to are on disk even if the program is stopped before the merge ends.
    if (const QString problem = writeAllBytes(m_file, bytes); !problem.isEmpty())
        throw AppError(
            DatabaseError::Engine,
            QStringLiteral("Could not write the log file '%1': %2").arg(m_file.fileName(), problem));
    m_written = true;
}

QString MergeLog::visible(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:       // line breaks, tabs, escape sequences
        case QChar::Other_Format:        // direction overrides and marks
        case QChar::Separator_Line:      // U+2028
        case QChar::Separator_Paragraph: // U+2029
        case QChar::Other_Surrogate:     // half a pair on its own
        case QChar::Other_NotAssigned:
            shown += QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
            break;
        default: shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

void MergeLog::writeEntry(const QString &sentence)
{
    // Names come from files of unknown origin: a line break or a direction
    // override in one must not make an entry that looks like another, or
    // read backwards, so such characters are written as what they are.
    writeLine(u'"' + visible(sentence) + u'"');
    writeLine(QString());
}

QString MergeLog::name(const char *table, const char *idField, const char *nameField, qint32 id)
{
    const Database::Rows rows = m_target.query(QStringLiteral("SELECT %1 FROM main.%2 WHERE %3 = ?")
                                                   .arg(Database::quoteIdentifier(QLatin1String(nameField)),
                                                        Database::quoteIdentifier(QLatin1String(table)),
                                                        Database::quoteIdentifier(QLatin1String(idField))),
                                               {id});
    if (rows.isEmpty())
        return QStringLiteral("ID %1").arg(id);
    return rows.rows.first().first().toString().trimmed();
}

bool MergeLog::WriteMergeLog(const QString &category, const QString &kind, qint32 id1, qint32 id2)
{
    const QString group = category.trimmed();
    const QString inPlan = QStringLiteral("' in the '") + m_plan + QStringLiteral("' test plan. ");
    QString sentence;
    bool change = false;
    if (group == QLatin1String("Spec") || group == QLatin1String("Parm")) {
        // A limit or parameter row of a test: the log calls a limit a "Specification".
        const bool limit = group == QLatin1String("Spec");
        const QString row = limit ? name("Spec Names", "Spec ID", "Spec Name", id1)
                                  : name("Parm Names", "Parm ID", "Parm Name", id1);
        const QString test = name("Test Names", "Test ID", "Test Name", id2);
        const QString subject =
            (limit ? QStringLiteral("Specification '") : QStringLiteral("Parameter '")) + row;
        if (kind == QLatin1String("Removed")) {
            sentence = subject + QStringLiteral("' is invalid for Test '") + test + inPlan +
                       text(limit ? 13482 : 13484);
            change = true;
        } else if (kind == QLatin1String("Added")) {
            sentence = subject + QStringLiteral("' was missing for Test '") + test + inPlan +
                       text(limit ? 13483 : 13485);
            change = true;
        } else if (!limit && kind == QLatin1String("ParmValue")) {
            sentence = QStringLiteral("An invalid parameter value (one of many) was found for parameter '") +
                       row + QStringLiteral("' for Test '") + test + inPlan + text(13486);
        }
    } else if (group == QLatin1String("General")) {
        if (kind == QLatin1String("NullField")) {
            sentence = QStringLiteral("A Null recordset field value was found in the '") + m_plan +
                       QStringLiteral("' test plan. ") + text(13486);
        } else if (kind == QLatin1String("NullRecord")) {
            sentence = QStringLiteral("A Null record was found in the '") + m_plan +
                       QStringLiteral("' test plan and removed.");
            change = true;
        } else if (kind == QLatin1String("TestStepSeq")) {
            sentence = QStringLiteral("A Test Step sequence error was found in the '") + m_plan +
                       QStringLiteral("' test plan. ") + text(13487);
        } else if (kind == QLatin1String("DBRevision")) {
            sentence = text(13488) + u' ' + text(13489) + u' ' + text(13490) + u' ' + text(13491);
        }
    } else {
        return false;
    }
    if (sentence.isEmpty()) {
        writeLine(QString());
        return true;
    }
    writeEntry(sentence);
    m_changes = m_changes || change;
    return true;
}

void MergeLog::writeSkippedPlan(const QString &plan, const QString &why)
{
    writeEntry(QStringLiteral("The '") + plan +
               QStringLiteral("' test plan of the source database was not merged: ") + why);
}

void MergeLog::writeRolledBack()
{
    writeEntry(QStringLiteral("The merge was stopped and undone. None of the changes listed above was kept "
                              "in the target database."));
}

} // namespace vesk
