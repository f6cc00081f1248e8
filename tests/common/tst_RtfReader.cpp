#include "common/RtfReader.h"

#include <QtTest>

using namespace vesk;

namespace {
// One line per document: runs as text{attributes}, paragraphs split by " | ".
QString describe(const RtfDocument &doc)
{
    QStringList paragraphs;
    for (const RtfParagraph &paragraph : doc.paragraphs) {
        QString line;
        for (const RtfRun &run : paragraph.runs) {
            QStringList attributes;
            if (run.bold)
                attributes << QStringLiteral("b");
            if (run.italic)
                attributes << QStringLiteral("i");
            if (run.underline)
                attributes << QStringLiteral("u");
            if (run.pointSize > 0)
                attributes << QStringLiteral("%1pt").arg(run.pointSize);
            if (run.colour)
                attributes << QStringLiteral("#%1").arg(*run.colour, 6, 16, QLatin1Char('0'));
            line += run.text;
            if (!attributes.isEmpty())
                line += QLatin1Char('{') + attributes.join(QLatin1Char(',')) + QLatin1Char('}');
        }
        paragraphs << line;
    }
    return paragraphs.join(QStringLiteral(" | "));
}
} // namespace

class tst_RtfReader : public QObject {
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain paragraphs") << "{\\rtf1\\ansi Line one\\par Line two\\par\r\n}"
                                          << "Line one | Line two";
        QTest::newRow("empty paragraph kept") << "{\\rtf1 a\\par\\par b}"
                                              << "a |  | b";
        QTest::newRow("bold on and off") << "{\\rtf1 x \\b bold\\b0  y}"
                                         << "x bold{b} y";
        QTest::newRow("group restores format") << "{\\rtf1 {\\i it}{\\ul un}\\ulnone n}"
                                               << "it{i}un{u}n";
        QTest::newRow("underline off by ulnone") << "{\\rtf1 \\ul a\\ulnone b}"
                                                 << "a{u}b";
        QTest::newRow("font size in half points") << "{\\rtf1 \\fs32 big\\fs17 odd}"
                                                  << "big{16pt}odd{8.5pt}";
        QTest::newRow("plain resets") << "{\\rtf1 \\b\\i\\fs30 a\\plain b}"
                                      << "a{b,i,15pt}b";
        QTest::newRow("colour table with auto entry")
            << "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\\cf1 red\\cf2 "
               "green\\cf0 auto}"
            << "red{#ff0000}green{#008000}auto";
        QTest::newRow("colour table without auto entry")
            << "{\\rtf1{\\colortbl\\red0\\green0\\blue255;}\\cf0 blue\\cf7 unknown}"
            << "blue{#0000ff}unknown";
        QTest::newRow("font table and style sheet skipped")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\stylesheet{\\s0 Normal;}}\\f0 Text}"
            << "Text";
        QTest::newRow("ignorable group skipped")
            << "{\\rtf1{\\*\\generator Wordy 1.0;}{\\*\\unknown deep {x}}seen}"
            << "seen";
        QTest::newRow("picture skipped") << "{\\rtf1 a{\\pict\\wmetafile8 0102ff}b}"
                                         << "ab";
        QTest::newRow("binary data skipped") << "{\\rtf1 a{\\pict\\bin4 }}{{b}c}"
                                             << "ac";
        QTest::newRow("page and section end paragraphs") << "{\\rtf1 a\\page b\\sect c}"
                                                         << "a | b | c";
        QTest::newRow("escaped characters") << "{\\rtf1 \\{x\\} \\\\ caf\\'e9 \\'93q\\'94}"
                                            << "{x} \\ caf\u00e9 \u201cq\u201d";
        QTest::newRow("unicode with fallback") << "{\\rtf1\\uc1 \\u8364?=\\u-3913? end}"
                                               << "\u20ac=\uf0b7 end";
        QTest::newRow("tab and line break") << "{\\rtf1 a\\tab b\\line c}"
                                            << "a\tb\u2028c";
        QTest::newRow("raw line ends ignored") << "{\\rtf1 a\r\nb}"
                                               << "ab";
        QTest::newRow("unknown words ignored") << "{\\rtf1\\viewkind4\\pard\\sa200\\qc centred}"
                                               << "centred";
        QTest::newRow("unbalanced closing brace") << "{\\rtf1 a}}b"
                                                  << "ab";
        QTest::newRow("missing closing brace") << "{\\rtf1 {\\b a"
                                               << "a{b}";
        QTest::newRow("trailing backslash") << "{\\rtf1 a\\"
                                            << "a";
        QTest::newRow("truncated hex escape") << "{\\rtf1 a\\'4"
                                              << "a";
    }

    void read()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, expected);
        QCOMPARE(describe(RtfReader::read(rtf)), expected);
    }

    void plainTextJoinsParagraphs()
    {
        QCOMPARE(RtfReader::read(QStringLiteral("{\\rtf1 one\\par \\b two}")).plainText(),
                 QStringLiteral("one\ntwo"));
    }

    void isRtf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("rtf") << "{\\rtf1 x}" << true;
        QTest::newRow("leading blanks") << "\r\n {\\rtf1 x}" << true;
        QTest::newRow("plain") << "Press the key" << false;
        QTest::newRow("brace only") << "{not rtf}" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isRtf()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtf);
        QCOMPARE(RtfReader::isRtf(text), rtf);
    }
};

QTEST_GUILESS_MAIN(tst_RtfReader)
#include "tst_RtfReader.moc"
