// testset-sim: a simulated test set for trying the instrument links by hand
// and for soak tests. By default it sits behind a serial-to-bus converter on a
// pseudo-terminal and prints the path of the terminal side; point the link's
// port at it. With --front-end tcp it is a raw SCPI socket on 127.0.0.1 (it
// prints host:port), with --front-end lines a CR LF line on a pseudo-terminal.
#include "ConverterFrontEnd.h"
#include "SimModels.h"
#include "SimTestSet.h"
#include "TcpLineFrontEnd.h"
#include "TerminalLineFrontEnd.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <optional>

namespace {

// A received line for the terminal: control bytes and bytes beyond ASCII
// written as escapes, so that they can be seen and cannot steer the terminal.
QString escaped(const QString &line)
{
    QString text;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            text += QStringLiteral("\\\\");
        else if (u == u'\r')
            text += QStringLiteral("\\r");
        else if (u == u'\n')
            text += QStringLiteral("\\n");
        else if (u == u'\t')
            text += QStringLiteral("\\t");
        else if (u < 0x20 || u >= 0x7F)
            text += QStringLiteral("\\x%1").arg(int(u), 2, 16, QChar(u'0'));
        else
            text += c;
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("testset-sim"));

    vesk::sim::SimTestSet testSet;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated test set for trying the instrument links by hand.\n"
        "Front ends: converter (the serial-to-bus converter on a pseudo-terminal; prints the terminal's\n"
        "path), tcp (LF lines on 127.0.0.1; prints host:port), lines (CR LF lines on a pseudo-terminal;\n"
        "prints the terminal's path). An option that does not apply to the chosen front end is refused."));
    parser.addHelpOption();
    QCommandLineOption frontEndOption(
        QStringLiteral("front-end"),
        QStringLiteral("all front ends: converter, tcp or lines (default: converter)."),
        QStringLiteral("kind"), QStringLiteral("converter"));
    QCommandLineOption addressOption(QStringLiteral("address"),
                                     QStringLiteral("converter only: bus address of the test set, 0 to 30 "
                                                    "(default: 14)."),
                                     QStringLiteral("n"), QStringLiteral("14"));
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("tcp only: TCP port to listen on, 0 lets the system choose "
                                                 "(default: 5025)."),
                                  QStringLiteral("n"), QStringLiteral("5025"));
    QCommandLineOption identityOption(
        QStringLiteral("identity"),
        QStringLiteral("All: answer to *IDN? (default: Simulated,7361C,SIM0001,A.01.00)."),
        QStringLiteral("text"));
    QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral("all front ends: print every line received, control bytes escaped "
                       "(default: off)."));
    QCommandLineOption modelOption(
        QStringLiteral("model"),
        QStringLiteral(
            "all front ends: the CDMA test set to simulate, 7361, 7361pcs, 7361e or 5183, with its "
            "identity, options and the answers of the instrument set-up (default: none)."),
        QStringLiteral("name"));
    parser.addOptions(
        {frontEndOption, addressOption, portOption, identityOption, verboseOption, modelOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto refuse = [&err](const QString &why) {
        err << "testset-sim: " << why << '\n';
        return 2;
    };

    const QString frontEnd = parser.value(frontEndOption);
    if (frontEnd != u"converter" && frontEnd != u"tcp" && frontEnd != u"lines")
        return refuse(QStringLiteral("the front end must be converter, tcp or lines"));
    if (parser.isSet(addressOption) && frontEnd != u"converter")
        return refuse(QStringLiteral("--address applies to the converter front end only"));
    if (parser.isSet(portOption) && frontEnd != u"tcp")
        return refuse(QStringLiteral("--port applies to the tcp front end only"));

    bool ok = false;
    const int address = parser.value(addressOption).toInt(&ok);
    if (!ok || address < 0 || address > 30)
        return refuse(QStringLiteral("the address must be a number from 0 to 30"));
    const int port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        return refuse(QStringLiteral("the port must be a number from 0 to 65535"));

    std::optional<vesk::sim::SimModels> model;
    if (parser.isSet(modelOption)) {
        const auto named = vesk::sim::SimModels::modelNamed(parser.value(modelOption));
        if (!named)
            return refuse(QStringLiteral("the model must be 7361, 7361pcs, 7361e or 5183"));
        model.emplace(testSet, *named);
    }
    if (parser.isSet(identityOption))
        testSet.setIdentity(parser.value(identityOption));
    vesk::sim::ConverterFrontEnd converter(testSet, qint16(address));
    vesk::sim::TcpLineFrontEnd tcp(testSet);
    vesk::sim::TerminalLineFrontEnd lines(testSet);
    QObject::connect(&tcp, &vesk::sim::TcpLineFrontEnd::acceptFailed, [&err](const QString &reason) {
        err << "testset-sim: a connection could not be accepted (" << reason << "); trying again" << Qt::endl;
    });

    QString error;
    QString where;
    bool started = false;
    if (frontEnd == u"converter") {
        started = converter.start(&error);
        where = converter.terminalPath();
    } else if (frontEnd == u"tcp") {
        started = tcp.start(quint16(port), &error);
        if (!started)
            error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(error);
        where = QStringLiteral("127.0.0.1:%1").arg(tcp.port());
    } else {
        started = lines.start(&error);
        where = lines.terminalPath();
    }
    if (!started) {
        err << "testset-sim: " << error << '\n';
        return 1;
    }
    if (parser.isSet(verboseOption))
        QObject::connect(&testSet, &vesk::sim::SimTestSet::lineReceived,
                         [&out](const QString &line) { out << "<< " << escaped(line) << Qt::endl; });

    out << where << Qt::endl;
    return app.exec();
}
