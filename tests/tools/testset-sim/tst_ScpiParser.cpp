/*
 * Checks the SCPI line parser with table-driven Qt tests: how a line is cut into commands and each
 * header resolved against the current tree level, which malformed lines give an error code and
 * text instead of commands, how a pattern with long and short forms, optional nodes and numeric
 * suffixes matches a parsed command, and how numbers with unit prefixes and parameter lists are
 * read. Each *_data slot fills rows that the slot of the same name fetches. parseLine is the entry
 * point for every test but the number rows, and matches is only called on a command that parseLine
 * produced.
 */
#include "tools/testset-sim/ScpiParser.h"

#include <QTest>

using namespace vesk::sim;

class TestScpiParser : public QObject {
    Q_OBJECT

private slots:
    void headersAreResolved_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("headers");

        // Each row pairs a raw line with the full headers it resolves to; a unit after a semicolon
        // with no leading colon is read under the previous header's parent, so SETT becomes
        // TRIG:MODE:SETT.
        QTest::newRow("one command") << "TRIG:MODE:RETR REP" << QStringList{"TRIG:MODE:RETR"};
        QTest::newRow("semicolon stays at the level")
            << "TRIG:MODE:RETR REP;SETT FAST" << QStringList{"TRIG:MODE:RETR", "TRIG:MODE:SETT"};
        QTest::newRow("colon returns to the root")
            << "STAT:CALLP:ENAB 0;:STAT:HARD1:ENAB 0" << QStringList{"STAT:CALLP:ENAB", "STAT:HARD1:ENAB"};
        // *SRE is taken as it stands and leaves the level at STAT:OPER, so the later COND? still
        // becomes STAT:OPER:COND?.
        QTest::newRow("common commands do not move the level")
            << "STAT:OPER:ENAB 0;*SRE 0;COND?" << QStringList{"STAT:OPER:ENAB", "*SRE", "STAT:OPER:COND?"};
        // Headers come back upper-cased and without a leading colon, and an empty unit between two
        // semicolons yields no command.
        QTest::newRow("letter case") << "syst:err?" << QStringList{"SYST:ERR?"};
        QTest::newRow("leading colon") << ":SYST:ERR?" << QStringList{"SYST:ERR?"};
        QTest::newRow("empty units are skipped") << "*CLS;;*RST" << QStringList{"*CLS", "*RST"};
        // The semicolon inside the quotes belongs to the parameter, so the line splits into two
        // commands, not three.
        QTest::newRow("semicolon inside quotes")
            << "DISP:TEXT 'a;b';*CLS" << QStringList{"DISP:TEXT", "*CLS"};
    }

    void headersAreResolved()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, headers);
        QStringList actual;
        // Only headers are compared here; parameters are checked in parametersAreSplit.
        for (const ScpiCommand &command : ScpiParser::parseLine(line))
            actual << command.header;
        QCOMPARE(actual, headers);
    }

    void malformedLinesAreErrors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Each row gives the error code and text the parser reports for the line, and the whole
        // line then yields an empty list.
        QTest::newRow("open quote") << "DISP:TEXT 'abc" << -151 << "Invalid string data";
        QTest::newRow("no header") << ":" << -110 << "Command header error";
        // Thirteen nodes in one header lie past the parser's depth limit and are reported as an
        // undefined header.
        QTest::newRow("deeper than any command") << "A:B:C:D:E:F:G:H:I:J:K:L:M" << -113 << "Undefined header";
    }
    void malformedLinesAreErrors()
    {
        QFETCH(QString, line);
        QFETCH(int, code);
        QFETCH(QString, text);
        ScpiError error;
        QVERIFY(ScpiParser::parseLine(line, &error).isEmpty());
        QCOMPARE(error.code, code);
        QCOMPARE(error.text, text);
    }

    // A chain of relative headers goes one node deeper with each command; the
    // depth limit ends it (and keeps reading a long line linear in its length).
    void longChainOfRelativeHeadersIsRefused()
    {
        QString line = QStringLiteral("A:B");
        // After A:B each ;C:D is read under the level the last one left, so the header grows
        // A:C:D, A:C:C:D and so on until the limit refuses the line.
        for (int i = 0; i < 8000; ++i)
            line += QStringLiteral(";C:D");
        ScpiError error;
        QVERIFY(ScpiParser::parseLine(line, &error).isEmpty());
        QCOMPARE(error.code, -113);

        QString flat = QStringLiteral("RFG:FREQ 1");
        // Here every unit stays at the RFG level, so the first command plus 8000 repeats give 8001
        // commands with no growth in depth.
        for (int i = 0; i < 8000; ++i)
            flat += QStringLiteral(";AMPL -10");
        QCOMPARE(ScpiParser::parseLine(flat).size(), 8001);
    }

    void patternsMatchShortAndLongForms_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("match");

        // SYSTE is longer than the short form SYST yet shorter than SYSTEM, so it matches neither;
        // the bracketed NEXT may be given or left out, and the trailing question mark must agree
        // between pattern and command.
        QTest::newRow("short") << "SYSTem:ERRor[:NEXT]?"
                               << "SYST:ERR?" << true;
        QTest::newRow("long, lower case") << "SYSTem:ERRor[:NEXT]?"
                                          << "system:error?" << true;
        QTest::newRow("optional node given") << "SYSTem:ERRor[:NEXT]?"
                                             << "SYST:ERR:NEXT?" << true;
        QTest::newRow("neither short nor long") << "SYSTem:ERRor[:NEXT]?"
                                                << "SYSTE:ERR?" << false;
        QTest::newRow("command is no query") << "SYSTem:ERRor[:NEXT]?"
                                             << "SYST:ERR" << false;
        QTest::newRow("query is no command") << "TRIGger:ABORt"
                                             << "TRIG:ABOR?" << false;
        // A numeric suffix on a node must equal the pattern's; a node written without one counts
        // as suffix 1, so HARD matches HARDware1 while HARD2 does not.
        QTest::newRow("suffix") << "STATus:HARDware1:ENABle"
                                << "STAT:HARD1:ENAB 0" << true;
        QTest::newRow("missing suffix means 1") << "STATus:HARDware1:ENABle"
                                                << "STAT:HARD:ENAB 0" << true;
        QTest::newRow("other suffix") << "STATus:HARDware1:ENABle"
                                      << "STAT:HARD2:ENAB 0" << false;
        QTest::newRow("common") << "*IDN?"
                                << "*idn?" << true;
        // An optional first node matches whether it is given or not, with either bracket
        // placement; a command with more nodes than the pattern fails.
        QTest::newRow("optional first node left out") << "[SENSe:]FREQuency"
                                                      << "FREQ 5" << true;
        QTest::newRow("optional first node given") << "[SENSe:]FREQuency"
                                                   << "SENS:FREQ 5" << true;
        QTest::newRow("optional first node, own brackets") << "[SENSe]:FREQuency"
                                                           << "FREQ 5" << true;
        QTest::newRow("too many nodes") << "TRIGger:ABORt"
                                        << "TRIG:ABOR:NOW" << false;
    }

    void patternsMatchShortAndLongForms()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, line);
        QFETCH(bool, match);
        const QList<ScpiCommand> commands = ScpiParser::parseLine(line);
        // Each row's line must parse to exactly one command before the pattern is tried.
        QCOMPARE(commands.size(), 1);
        QCOMPARE(ScpiParser::matches(pattern, commands.first()), match);
    }

    void numbersWithUnits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("unit");

        // A multiplier prefix is folded into the value and dropped from the unit: 850.5 MHZ gives
        // 850.5e6 with unit HZ, and 20ms gives 0.02 with unit S, while DBM stays whole.
        QTest::newRow("plain") << "850.5" << true << 850.5 << "";
        QTest::newRow("exponent") << "-1.5E+3" << true << -1500.0 << "";
        QTest::newRow("MHZ is mega") << "850.5 MHZ" << true << 850.5e6 << "HZ";
        QTest::newRow("dBm glued") << "-10DBM" << true << -10.0 << "DBM";
        QTest::newRow("MS is milli") << "20ms" << true << 0.02 << "S";
        QTest::newRow("kHz") << "1.2khz" << true << 1200.0 << "HZ";
        QTest::newRow("leading dot") << ".5" << true << 0.5 << "";
        // A word, or a number followed by an unrecognised unit, is not a number, so parseNumber
        // returns an empty optional.
        QTest::newRow("word") << "FAST" << false << 0.0 << "";
        QTest::newRow("unknown unit") << "5 FOO" << false << 0.0 << "";
    }

    void numbersWithUnits()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        QFETCH(QString, unit);
        const auto parameter = ScpiParser::parseNumber(text);
        QCOMPARE(parameter.has_value(), isNumber);
        if (!isNumber)
            return;
        // number is itself optional; it is only dereferenced once the row says the text is
        // numeric.
        QCOMPARE(*parameter->number, value);
        QCOMPARE(parameter->unit, unit);
    }

    void parametersAreSplit()
    {
        // The quoted comma stays in the first parameter, the blanks around 850 MHZ are dropped,
        // and the doubled quote in the last one collapses to a single quote character.
        const QList<ScpiCommand> commands =
            ScpiParser::parseLine(QStringLiteral("CONF:LIST 'a,b', 850 MHZ ,FAST,\"it\"\"s\""));
        QCOMPARE(commands.size(), 1);
        const QList<ScpiParameter> &p = commands.first().parameters;
        QCOMPARE(p.size(), 4);
        QVERIFY(p[0].quoted);
        QCOMPARE(p[0].text, QStringLiteral("a,b"));
        QCOMPARE(p[1].toDouble(), 850e6);
        QCOMPARE(p[2].text, QStringLiteral("FAST"));
        // A word parameter keeps its text and leaves number empty.
        QVERIFY(!p[2].number);
        QCOMPARE(p[3].text, QStringLiteral("it\"s"));
    }
};

QTEST_GUILESS_MAIN(TestScpiParser)
#include "tst_ScpiParser.moc"
