// The cost of a query through ZR730XK (link and our VISA layer) against the
// simulated test set running as its own process behind its LF-line front end
// on loopback TCP, next to a bare blocking C++ client that sends the same
// "*IDN?" LF to the same simulator and reads the answer line. Rounds of each
// are taken in turn; prints the median time per query of each, their ratio,
// and the time per query of pyvisa-py against the same simulator where
// pyvisa-py is installed (for the Python first on PATH or the system's own,
// named beside the figure).
//
//   bench_zr730xk_roundtrip [queries per round] [rounds]   (default 1000 5)
#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/OmbusActiveX/visa/VisaLibrary.h"
#include "RoundTrip.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// pyvisa-py's time per query against the simulator with `python`, or why
// there is none; `installed` tells whether that Python has it.
QString pyvisaPyTimeWith(const QString &python, quint16 port, int queries, bool &installed)
{
    const QString script =
        QStringLiteral("import sys, time\n"
                       "try:\n"
                       "    import pyvisa, pyvisa_py\n"
                       "except ImportError:\n"
                       "    print('not installed'); sys.exit(0)\n"
                       "rm = pyvisa.ResourceManager('@py')\n"
                       "inst = rm.open_resource('TCPIP0::127.0.0.1::%1::SOCKET', read_termination='\\n', "
                       "write_termination='\\n')\n"
                       "for _ in range(50): inst.query('*IDN?')\n"
                       "start = time.perf_counter()\n"
                       "for _ in range(%2): inst.query('*IDN?')\n"
                       "print('%.1f us per query' % ((time.perf_counter() - start) * 1e6 / %2))\n")
            .arg(port)
            .arg(queries);
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script});
    installed = false;
    if (!process.waitForStarted())
        return QStringLiteral("did not start");
    if (!process.waitForFinished(600000))
        return QStringLiteral("did not finish");
    const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (printed.isEmpty())
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    installed = printed != QLatin1String("not installed");
    return printed;
}

// pyvisa-py's time per query from the first Python that has it, and which
// Python that was: the one first on PATH, then the system's own (a version
// manager's or a virtual environment's Python first on PATH does not see the
// system's packages).
QString pyvisaPyTime(quint16 port, int queries)
{
    QStringList pythons;
    for (const QString &python :
         {QStandardPaths::findExecutable(QStringLiteral("python3")), QStringLiteral("/usr/bin/python3")})
        if (!python.isEmpty() && QFileInfo(python).isExecutable() && !pythons.contains(python))
            pythons << python;
    QStringList outcomes;
    for (const QString &python : pythons) {
        bool installed = false;
        const QString outcome = pyvisaPyTimeWith(python, port, queries, installed);
        if (installed)
            return outcome + QStringLiteral(" (") + python + u')';
        outcomes << python + QStringLiteral(": ") + outcome;
    }
    return outcomes.isEmpty() ? QStringLiteral("no python3 found") : outcomes.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vesk::bench::SimProcess simulator({QStringLiteral("--front-end"), QStringLiteral("tcp"),
                                       QStringLiteral("--port"), QStringLiteral("0")});
    const quint16 port = quint16(simulator.where().section(u':', 1).toUInt());

    vesk::GpibAddressMap map;
    map.setDefaultEndpoint({QStringLiteral("127.0.0.1"), port});
    vesk::VisaLibrary visa(map);
    vesk::ZR730XK link(visa);
    link.setTimeoutValue(10);
    if (!link.OpenPort())
        qFatal("ZR730XK: %s", qPrintable(link.ErrorMessage()));
    vesk::bench::BlockingClient bare(vesk::bench::connectToLoopback(port), QByteArray("\n"));

    QString answer;
    const int queries = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;
    vesk::bench::reportRounds(
        argc, argv, QStringLiteral("ZR730XK Enter"), QStringLiteral("bare blocking TCP client"),
        [&](int n) { return vesk::bench::timeQueries(link, n, &answer); },
        [&](int n) {
            return vesk::bench::timeBareQueries(
                bare, [&] { bare.write("*IDN?\n"); }, n);
        },
        {{QStringLiteral("pyvisa-py query"), pyvisaPyTime(port, queries)}});
    link.ClosePort();
    return 0;
}
