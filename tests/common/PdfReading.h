#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vesk::test {

// What a program of the machine prints, run to its end; the test (or
// benchmark) stops when it cannot be run or fails.
inline QByteArray toolOutput(const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        qFatal("%s is needed here (scripts/install-deps.sh installs it)", qPrintable(name));
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        qFatal("%s %s failed: %s", qPrintable(name), qPrintable(arguments.join(u' ')),
               tool.readAllStandardError().constData());
    return tool.readAllStandardOutput();
}

// A PDF's text in the order it was drawn, a table cell's lines one after the
// other, with ligatures written as their letters ("ff" for the one glyph).
inline QString pdfText(const QString &pdf)
{
    return QString::fromUtf8(
               toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}))
        .normalized(QString::NormalizationForm_KC);
}

// A PDF's pages as a PDF reader counts them.
inline int pdfPageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    return pages.match(QString::fromUtf8(toolOutput(QStringLiteral("pdfinfo"), {pdf}))).captured(1).toInt();
}

// The text of each page of a PDF, in order, as pdfText() reads it.
inline QStringList pdfPageTexts(const QString &pdf)
{
    QStringList pages = pdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast(); // after the last page's end
    return pages;
}

} // namespace vesk::test
