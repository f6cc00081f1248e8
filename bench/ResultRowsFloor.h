#pragma once

#include "Orvel/testprogram/data/RunResultsSource.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vesk::bench {

// The floor of storing a run's result lines: one INSERT into TestResults,
// prepared once and bound line by line, inside the caller's transaction. The
// values are the ones the results store writes (texts cut to their columns,
// an empty text as Null, 999 for a line without an icon), so the file's
// column limits take every row.
class ResultRowInsert {
public:
    explicit ResultRowInsert(QSqlDatabase &db) : m_insert(db)
    {
        if (!m_insert.prepare(
                QStringLiteral("INSERT INTO TestResults (RunID, Title, Measured, LowerLimit, UpperLimit, "
                               "Pass, TitleType) VALUES (?, ?, ?, ?, ?, ?, ?)")))
            qFatal("the floor's insert cannot be prepared: %s", qPrintable(m_insert.lastError().text()));
    }

    void add(qint32 runId, const ResultLine &line)
    {
        m_insert.bindValue(0, runId);
        m_insert.bindValue(1, unlessEmpty(line.title.left(40)));
        m_insert.bindValue(2, unlessEmpty(line.measured.left(15)));
        m_insert.bindValue(3, unlessEmpty(line.lowerLimit.left(15)));
        m_insert.bindValue(4, unlessEmpty(line.upperLimit.left(15)));
        m_insert.bindValue(5, unlessEmpty(line.verdict.left(4)));
        m_insert.bindValue(6, line.smallIcon == 0 ? 999 : line.smallIcon);
        if (!m_insert.exec())
            qFatal("the floor's insert failed: %s", qPrintable(m_insert.lastError().text()));
    }

private:
    static QVariant unlessEmpty(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

    QSqlQuery m_insert;
};

} // namespace vesk::bench
