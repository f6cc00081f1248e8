// The cost of a query through OmbusSerial (link and converter frames) against
// the simulated converter and test set running as their own process on a
// pseudo-terminal, next to a bare blocking C++ client that sends the same
// frames to a second simulator of the same kind ("OA;14;*IDN?" CR, input
// dropped, "EN;14" CR) and reads the answer line. Rounds of each are taken in
// turn; prints the median time per query of each and their ratio.
//
//   bench_ombusserial_roundtrip [queries per round] [rounds]   (default 1000 5)
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "RoundTrip.h"
#include "common/EventWait.h"

#include <termios.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vesk::bench::SimProcess forLink({});
    vesk::bench::SimProcess forBare({});

    vesk::OmbusSerial link;
    link.setPortDevice(forLink.where());
    link.setTimeoutValue(10);
    {
        vesk::ScopedTimeScale fastOpening(0.01); // the opening's pauses
        if (!link.OpenPort())
            qFatal("OmbusSerial: %s", qPrintable(link.ErrorMessage()));
    }
    vesk::bench::BlockingClient bare(vesk::bench::openRawTerminal(forBare.where()), QByteArray("\r"));

    QString answer;
    vesk::bench::reportRounds(
        argc, argv, QStringLiteral("OmbusSerial Enter"), QStringLiteral("bare blocking pty client"),
        [&](int n) { return vesk::bench::timeQueries(link, n, &answer); },
        [&](int n) {
            return vesk::bench::timeBareQueries(
                bare,
                [&] {
                    bare.write("OA;14;*IDN?\r");
                    ::tcflush(bare.fd(), TCIFLUSH);
                    bare.write("EN;14\r");
                },
                n);
        });
    link.ClosePort();
    return 0;
}
