// testset-sim: a simulated test set behind a serial-to-bus converter on a
// pseudo-terminal, for trying the links by hand. It prints the path of the
// terminal side; point the link's port at it. With --front-end tcp it is a raw
// SCPI socket on 127.0.0.1 instead (it prints host:port), with
// --front-end lines a CR LF line on a pseudo-terminal.
#include "ConverterFrontEnd.h"
#include "SimModels.h"
#include "SimTestSet.h"
#include "TcpLineFrontEnd.h"
#include "TerminalLineFrontEnd.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <optional>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("testset-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated test set for trying the instrument links by hand."));
    parser.addHelpOption();
    QCommandLineOption addressOption(QStringLiteral("address"),
                                     QStringLiteral("Bus address of the test set."), QStringLiteral("n"),
                                     QStringLiteral("14"));
    QCommandLineOption identityOption(QStringLiteral("identity"), QStringLiteral("Answer to *IDN?."),
                                      QStringLiteral("text"));
    QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Print every line received."));
    QCommandLineOption frontEndOption(
        QStringLiteral("front-end"),
        QStringLiteral("converter (serial-to-bus converter on a pseudo-terminal), tcp (LF lines on "
                       "127.0.0.1) or lines (CR LF lines on a pseudo-terminal)."),
        QStringLiteral("kind"), QStringLiteral("converter"));
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("TCP port of the tcp front end (0: the system chooses)."),
                                  QStringLiteral("n"), QStringLiteral("5025"));
    QCommandLineOption modelOption(QStringLiteral("model"),
                                   QStringLiteral("CDMA test set to simulate: 7361, 7361pcs, 7361e or 5183."),
                                   QStringLiteral("name"));
    parser.addOptions(
        {addressOption, identityOption, verboseOption, frontEndOption, portOption, modelOption});
    parser.process(app);

    bool ok = false;
    const int address = parser.value(addressOption).toInt(&ok);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!ok || address < 0 || address > 30) {
        err << "testset-sim: the address must be a number from 0 to 30\n";
        return 2;
    }

    vesk::sim::SimTestSet testSet;
    std::optional<vesk::sim::SimModels> model;
    if (parser.isSet(modelOption)) {
        const auto named = vesk::sim::SimModels::modelNamed(parser.value(modelOption));
        if (!named) {
            err << "testset-sim: the model must be 7361, 7361pcs, 7361e or 5183\n";
            return 2;
        }
        model.emplace(testSet, *named);
    }
    if (parser.isSet(identityOption))
        testSet.setIdentity(parser.value(identityOption));
    const QString frontEnd = parser.value(frontEndOption);
    const int port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        err << "testset-sim: the port must be a number from 0 to 65535\n";
        return 2;
    }
    vesk::sim::ConverterFrontEnd converter(testSet, qint16(address));
    vesk::sim::TcpLineFrontEnd tcp(testSet);
    vesk::sim::TerminalLineFrontEnd lines(testSet);
    QString error;
    QString where;
    bool started = false;
    if (frontEnd == u"converter") {
        started = converter.start(&error);
        where = converter.terminalPath();
    } else if (frontEnd == u"tcp") {
        started = tcp.start(quint16(port), &error);
        where = QStringLiteral("127.0.0.1:%1").arg(tcp.port());
    } else if (frontEnd == u"lines") {
        started = lines.start(&error);
        where = lines.terminalPath();
    } else {
        err << "testset-sim: the front end must be converter, tcp or lines\n";
        return 2;
    }
    if (!started) {
        err << "testset-sim: " << error << '\n';
        return 1;
    }
    if (parser.isSet(verboseOption))
        QObject::connect(&testSet, &vesk::sim::SimTestSet::lineReceived,
                         [&out](const QString &line) { out << "<< " << line << Qt::endl; });

    out << where << Qt::endl;
    return app.exec();
}
