// Whether the simulated test set lasts: it runs as its own process (tcp front
// end) and gets a stream of 10 million commands, then an unterminated line of
// 500 MB; after each, one query, and then a new client's query. Prints the
// simulator's resident memory after start, after the commands and after the
// long line, how long the commands took, and how long the queries after the
// long line waited for their answers.
//
//   bench_testset_sim_soak [commands] [long line MB]   (default 10000000 500)
#include "RoundTrip.h"

#include <QFile>

namespace {

// The resident memory of a process, in kB (VmRSS).
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 commands = argc > 1 ? std::max<qint64>(1, QByteArray(argv[1]).toLongLong()) : 10'000'000;
    const qint64 longLineMb = argc > 2 ? std::max<qint64>(1, QByteArray(argv[2]).toLongLong()) : 500;

    vesk::bench::SimProcess simulator({QStringLiteral("--front-end"), QStringLiteral("tcp"),
                                       QStringLiteral("--port"), QStringLiteral("0")});
    const quint16 port = quint16(simulator.where().section(u':', 1).toUInt());
    vesk::bench::BlockingClient client(vesk::bench::connectToLoopback(port), QByteArray("\n"));
    client.write("*IDN?\n");
    client.readAnswer();
    const qint64 atStart = residentKb(simulator.pid());

    // Lines of 100 commands; a query every 100 lines keeps the client and the
    // simulator in step.
    QByteArray line;
    for (int i = 0; i < 99; ++i)
        line += "*CLS;";
    line += "*WAI\n";
    QElapsedTimer timer;
    timer.start();
    for (qint64 sent = 0; sent < commands;) {
        QByteArray batch;
        for (int i = 0; i < 100 && sent < commands; ++i, sent += 100)
            batch += line;
        client.write(batch + "*OPC?\n");
        client.readAnswer();
    }
    const double commandSeconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 afterCommands = residentKb(simulator.pid());

    const QByteArray chunk(1024 * 1024, 'x');
    for (qint64 mb = 0; mb < longLineMb; ++mb)
        client.write(chunk);
    timer.restart();
    client.write("\n*IDN?\n");
    const QByteArray identity = client.readAnswer();
    const double answerMs = double(timer.nsecsElapsed()) / 1e6;
    const qint64 afterLongLine = residentKb(simulator.pid());

    timer.restart();
    vesk::bench::BlockingClient next(vesk::bench::connectToLoopback(port), QByteArray("\n"));
    next.write("*IDN?\n");
    next.readAnswer();
    const double nextClientMs = double(timer.nsecsElapsed()) / 1e6;

    QTextStream out(stdout);
    out << "commands:                 " << commands << " in " << QString::number(commandSeconds, 'f', 1)
        << " s\n"
        << "resident at start:        " << atStart << " kB\n"
        << "after the commands:       " << afterCommands << " kB\n"
        << "long line:                " << longLineMb << " MB without a terminator\n"
        << "after the long line:      " << afterLongLine << " kB\n"
        << "next query answered in:   " << QString::number(answerMs, 'f', 1) << " ms (" << identity << ")\n"
        << "a new client answered in: " << QString::number(nextClientMs, 'f', 1) << " ms\n";
    return 0;
}
