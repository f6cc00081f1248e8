// The cost of a query through Plinket (direct serial link, CR LF lines)
// against the simulated test set running as its own process on a
// pseudo-terminal, next to a bare blocking C++ client that sends the same
// "*IDN?" CR LF to a second simulator of the same kind (input dropped first,
// as the link does) and reads the answer line. Rounds of each are taken in
// turn; prints the median time per query of each and their ratio.
//
//   bench_plinket_roundtrip [queries per round] [rounds]   (default 1000 5)
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "RoundTrip.h"

#include <termios.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList lines{QStringLiteral("--front-end"), QStringLiteral("lines")};
    vesk::bench::SimProcess forLink(lines);
    vesk::bench::SimProcess forBare(lines);

    vesk::Plinket link;
    link.setPortDevice(forLink.where());
    link.setTimeoutValue(10);
    if (!link.OpenPort())
        qFatal("Plinket: %s", qPrintable(link.ErrorMessage()));
    vesk::bench::BlockingClient bare(vesk::bench::openRawTerminal(forBare.where()), QByteArray("\r\n"));

    QString answer;
    vesk::bench::reportRounds(
        argc, argv, QStringLiteral("Plinket Enter"), QStringLiteral("bare blocking pty client"),
        [&](int n) { return vesk::bench::timeQueries(link, n, &answer); },
        [&](int n) {
            return vesk::bench::timeBareQueries(
                bare,
                [&] {
                    ::tcflush(bare.fd(), TCIFLUSH);
                    bare.write("*IDN?\r\n");
                },
                n);
        });
    link.ClosePort();
    return 0;
}
