// The link contract on Plinket, over a real pseudo-terminal to the simulator.
#include "PlinketHarness.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vesk::LinkContractTest contract([] { return std::make_unique<vesk::PlinketHarness>(); });
    return QTest::qExec(&contract, argc, argv);
}
