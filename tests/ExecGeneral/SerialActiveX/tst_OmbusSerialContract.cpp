// The link contract on OmbusSerial, over a real pseudo-terminal to the
// simulated converter and test set.
#include "ConverterHarness.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vesk::LinkContractTest contract([] { return std::make_unique<vesk::ConverterHarness>(); });
    return QTest::qExec(&contract, argc, argv);
}
