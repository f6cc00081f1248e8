#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vesk {

// One stretch of text with one character format.
struct RtfRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // In points; 0 = the box's own size.
    double pointSize = 0;
    // 0xRRGGBB from the colour table; none = the box's own colour.
    std::optional<quint32> colour;

    bool sameFormat(const RtfRun &other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline &&
               pointSize == other.pointSize && colour == other.colour;
    }
};

struct RtfParagraph {
    QList<RtfRun> runs;
    QString text() const;
};

struct RtfDocument {
    QList<RtfParagraph> paragraphs;
    // The paragraphs' texts joined by line feeds.
    QString plainText() const;
};

// Reads the part of RTF that operator prompt files use: paragraphs, line
// breaks and tabs, bold, italic, underline, font size, the colour table,
// escaped and Unicode characters. Font tables, style sheets, pictures and other
// destinations, and every group marked as ignorable, are skipped; unknown
// control words are ignored. Malformed input never fails: unbalanced braces are
// tolerated and whatever text was read is kept.
class RtfReader {
public:
    // Whether the text is RTF (starts with "{\rtf", leading blanks allowed).
    static bool isRtf(const QString &text);
    static RtfDocument read(const QString &rtf);
};

} // namespace vesk
