#include "TestSetRig.h"

#include "Orvel/testprogram/run/TestAbortError.h"

#include <QFile>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;
using Model = sim::SimModels::Model;

Q_DECLARE_METATYPE(Model)

namespace {

QStringList readTranscript(const QString &name)
{
    QFile file(QStringLiteral(VESK_TRANSCRIPTS "/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(no transcript %1)").arg(name)};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// With VESK_WRITE_TRANSCRIPTS set, a run writes its transcript instead of
// comparing (to be read through before it is committed).
void writeTranscript(const QString &name, const QStringList &lines)
{
    QFile file(QStringLiteral(VESK_TRANSCRIPTS "/") + name + QStringLiteral(".txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        for (const QString &line : lines)
            file.write((line + u'\n').toUtf8());
}

// The state a set-up leaves when the same test set was set up an hour ago.
void setUpAnHourAgo(TestSetRig &rig)
{
    rig.testSet.TestSetSerial = QStringLiteral("US40012345");
    rig.testSet.FastSetup = true;
    rig.testSet.AnalogZero = rig.testSet.FilterCal = rig.testSet.RFGenCal = true;
    rig.testSet.ChannelPowerCal = true;
    rig.testSet.CalibratedStandard = QStringLiteral("MS AMPS");
    rig.testSet.OldDate = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
    rig.models.savedStates.insert(QStringLiteral("_sys_int"));
}

} // namespace

class tst_TestSetControl : public QObject {
    Q_OBJECT

private slots:
    void goldenTranscripts_data();
    void goldenTranscripts();
};

void tst_TestSetControl::goldenTranscripts_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QString>("situation");
    QTest::newRow("7361") << Model::Zr7361C << QString();
    QTest::newRow("7361-pcs") << Model::Zr7361CWithPcs << QString();
    QTest::newRow("7361e") << Model::Zr7361E << QString();
    QTest::newRow("5183") << Model::W5183A << QString();
    QTest::newRow("same-serial-recall") << Model::Zr7361C << QStringLiteral("recall");
    QTest::newRow("power-on") << Model::Zr7361C << QStringLiteral("power-on");
    QTest::newRow("failed-recall") << Model::Zr7361C << QStringLiteral("failed-recall");
    QTest::newRow("new-serial-fast-setup") << Model::Zr7361C << QStringLiteral("new-serial");
    QTest::newRow("generic-failure-only") << Model::Zr7361C << QStringLiteral("generic");
}

void tst_TestSetControl::goldenTranscripts()
{
    QFETCH(Model, model);
    QFETCH(QString, situation);
    TestSetRig rig(model);
    if (model != Model::Zr7361C)
        rig.setGlobal(QStringLiteral("RF Channel Standard"), QStringLiteral("US PCS"));
    if (situation == u"recall" || situation == u"power-on" || situation == u"failed-recall")
        setUpAnHourAgo(rig);
    if (situation == u"power-on")
        rig.models.powerOn = true;
    if (situation == u"failed-recall")
        rig.models.savedStates.clear();
    if (situation == u"new-serial") {
        rig.testSet.TestSetSerial = QStringLiteral("US99999999");
        rig.testSet.FastSetup = true;
    }
    if (situation == u"generic")
        rig.initialize(55, 1, rig.state.Text(13228));
    else
        rig.initialize();

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    if (qEnvironmentVariableIsSet("VESK_WRITE_TRANSCRIPTS"))
        writeTranscript(name, rig.transcript());
    QCOMPARE(rig.transcript(), readTranscript(name));
    // Every command of the set-up is one the test set knows.
    QCOMPARE(rig.sim.errorQueue(), QStringList());
    QCOMPARE(rig.dialogs.messages().filter(QStringLiteral("Testing aborted")), QStringList());
}

QTEST_MAIN(tst_TestSetControl)
#include "tst_TestSetControl.moc"
