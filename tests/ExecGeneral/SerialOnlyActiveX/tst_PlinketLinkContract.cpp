// The serial links' contract on Plinket, over a real pseudo-terminal to the
// simulator.
#include "PlinketHarness.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The identification query of the opening waits TimeoutValue as it is,
    // cut to one 50 s slice.
    const QList<vesk::OpeningWait> openingWaits{
        {"3 s, not stretched", 3.0, 3000, 0.2},
        {"20 s, not stretched", 20.0, 20000, 0.05},
        {"25 s", 25.0, 25000, 0.02},
        {"60 s waits one slice", 60.0, 50000, 0.02},
        {"600 s waits one slice", 600.0, 50000, 0.01},
    };
    vesk::SerialLinkContractTest contract([] { return std::make_unique<vesk::PlinketHarness>(); },
                                          openingWaits);
    return QTest::qExec(&contract, argc, argv);
}
