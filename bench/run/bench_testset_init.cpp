// The cost of the instrument set-up of a run (InitializeTestSet with DemoMode
// off, a 7361 with the PCS interface, every calibration due) through ZR730XK
// and our VISA layer over loopback TCP to the simulated test set, against a
// bare blocking TCP client that replays the same set-up's lines to the same
// simulator on a connection of its own (a line with "?" waits for its answer),
// so that a busy core slows the simulator for both alike. The set-up's own pauses
// (about 6 s nominal: the call's drop, the reset, the zeroing and the
// channel-power zero) are scaled to nothing; its time-outs stay as they are,
// so that a busy machine cannot make an answer late and the set-up go another
// way (none of them runs out in a set-up that goes well). Rounds of each are
// taken in turn, each side going first every other round; prints the median
// time per set-up of each and their ratio.
//
//   bench_testset_init [rounds]   (default 20)
#include "TestSetRig.h"
#include "bench/BenchStats.h"

#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/OmbusActiveX/visa/VisaLibrary.h"
#include "tools/testset-sim/ServerThread.h"
#include "tools/testset-sim/TcpLineFrontEnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <vector>

using namespace vesk;
using vesk::bench::median;

namespace {

struct Simulator {
    sim::SimTestSet testSet;
    sim::SimModels models{testSet, sim::SimModels::Model::Zr7361CWithPcs};
    sim::TcpLineFrontEnd frontEnd{testSet};
    QString error;
    bool started = frontEnd.start(0, &error);
};

// Sends each line and, for a query, reads its answer line; microseconds.
double replay(QTcpSocket &client, const QStringList &lines)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &line : lines) {
        client.write(line.toLatin1() + '\n');
        client.flush();
        if (!line.contains(u'?'))
            continue;
        while (!client.canReadLine())
            if (!client.waitForReadyRead(5000))
                qFatal("bare client: no answer to %s", qPrintable(line));
        client.readLine();
    }
    return double(timer.nsecsElapsed()) / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    sim::ServerThread<Simulator> simulator([] { return new Simulator; });
    if (!simulator->started)
        qFatal("simulator: %s", qPrintable(simulator->error));

    GpibAddressMap map;
    map.setDefaultEndpoint({QStringLiteral("127.0.0.1"), simulator->frontEnd.port()});
    VisaLibrary visa(map);
    ZR730XK link(visa);
    link.setTimeoutValue(10);

    Lexdeck catalogue;
    RunState state;
    state.Catalogue = [&catalogue](int id) { return catalogue.LxdLoadString(id); };
    test::RunTabWidgets widgets(state, catalogue);
    ScriptedDialogs dialogs;
    test::FakeRunWindow window;
    VeskUtils utils(state, dialogs, window);
    OmbusControl ombus(state, utils, dialogs);
    TestInterface frame(dialogs);
    frame.setInitialChan(283);
    frame.setDigitalSID(4145);
    ombus.connectLink(link);
    state.LinkControl = &link;
    state.DemoMode = VbFalse;
    state.FirstStep = VbTrue;
    state.TestFrame = &frame;
    state.ParmQuery = test::globalsRows(test::defaultGlobals());
    ombus.OpenTestSet();
    // The opening ends with commands that have no answer: a query makes sure
    // they are in before the first set-up's transcript starts.
    link.Enter(QStringLiteral("*OPC?"));

    QTcpSocket bare;
    bare.connectToHost(QStringLiteral("127.0.0.1"), simulator->frontEnd.port());
    if (!bare.waitForConnected(5000))
        qFatal("bare client: no connection");
    bare.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const ScopedTimeScale noPauses(1.0, 0.0);
    // A set-up through the link on a new test set (reset, global state and
    // every calibration due): its time in microseconds, and the lines the
    // simulator received in `sent`.
    const auto setUp = [&](QStringList &sent) {
        TestSetState testSet;
        TestSetControl control(state, testSet, utils, ombus, dialogs);
        simulator.call([&] { simulator->testSet.clearTranscript(); });
        QElapsedTimer timer;
        timer.start();
        control.InitializeTestSet(QStringLiteral("Rho"), 3, 5);
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        // The set-up ends with commands that have no answer: a query after
        // them makes sure the simulator has taken them all into the transcript.
        link.Enter(QStringLiteral("*OPC?"));
        sent = simulator.call([&] { return simulator->testSet.received(); });
        if (sent.isEmpty() || sent.takeLast() != QLatin1String("*OPC?"))
            qFatal("simulator: the set-up's transcript is incomplete");
        return us;
    };
    // The bare client's replay of those lines, in microseconds; a query after
    // it makes sure its last commands are not still being handled when the
    // next set-up starts.
    const auto replayed = [&](const QStringList &lines) {
        const double us = replay(bare, lines);
        replay(bare, {QStringLiteral("*OPC?")});
        return us;
    };

    // The bare client replays the lines of the latest set-up. The first one,
    // the warm-up of each side, also does the calibrations that are due only
    // once; every later one sends the same lines.
    QStringList lines;
    setUp(lines);
    replayed(lines);
    std::vector<double> linkUs;
    std::vector<double> bareUs;
    for (int round = 0; round < rounds; ++round)
        bench::inTurn(
            round, [&] { linkUs.push_back(setUp(lines)); }, [&] { bareUs.push_back(replayed(lines)); });
    QTextStream out(stdout);
    out << "set-ups:              " << rounds << " of " << lines.size() << " lines\n"
        << "InitializeTestSet:    " << QString::number(median(linkUs) / 1000, 'f', 2) << " ms per set-up\n"
        << "bare TCP replay:      " << QString::number(median(bareUs) / 1000, 'f', 2) << " ms per set-up\n"
        << "ratio set-up / bare:  " << QString::number(median(linkUs) / median(bareUs), 'f', 2) << '\n';
    ombus.CloseTestSet();
    return 0;
}
