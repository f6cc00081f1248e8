// The serial links' contract on OmbusSerial, over a real pseudo-terminal to
// the simulated converter and test set.
#include "ConverterHarness.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The identification query of the opening waits TimeoutValue stretched by
    // 2.5 below 30 s, cut to one 50 s slice (the slice is taken after the stretch).
    const QList<vesk::OpeningWait> openingWaits{
        {"3 s waits 8 s", 3.0, 8000, 0.05},          {"20 s waits 50 s", 20.0, 50000, 0.02},
        {"25 s waits one slice", 25.0, 50000, 0.02}, {"29 s waits one slice, not 72 s", 29.0, 50000, 0.05},
        {"60 s waits one slice", 60.0, 50000, 0.02}, {"600 s waits one slice", 600.0, 50000, 0.01},
    };
    vesk::SerialLinkContractTest contract([] { return std::make_unique<vesk::ConverterHarness>(); },
                                          openingWaits);
    return QTest::qExec(&contract, argc, argv);
}
