// The link contract on the shared behaviour alone: a link straight into the
// simulated test set, no transport in between.
#include "LinkContractTest.h"
#include "SimDirectLink.h"
#include "tools/testset-sim/SimTestSet.h"

#include <QCoreApplication>
#include <QTest>

namespace {

class DirectHarness : public vesk::LinkHarness {
public:
    DirectHarness() : m_link(m_testSet) { m_link.setObjectName(QStringLiteral("SimLink1")); }
    vesk::LinkControl &link() override { return m_link; }
    vesk::sim::SimTestSet &testSet() override { return m_testSet; }
    bool open() override { return m_link.OpenPort(); }
    bool simulatesItsWait() const override { return true; }

private:
    vesk::sim::SimTestSet m_testSet;
    vesk::SimDirectLink m_link;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vesk::LinkContractTest contract([] { return std::make_unique<DirectHarness>(); });
    return QTest::qExec(&contract, argc, argv);
}
