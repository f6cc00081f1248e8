#include "SettingsControls.h"

#include "CaptionLoader.h"
#include "ConfigurationTab.h"
#include "CustomerInfoBinder.h"
#include "ReportTab.h"
#include "RunTestPlanTab.h"
#include "frmMDIVesk.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/Twips.h"
#include "common/AppError.h"
#include "common/FixedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace vesk {

namespace {

// Check boxes keep 0 clear, 1 ticked, 2 grey.
void setVbCheck(QCheckBox *box, qint16 value)
{
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

qint16 vbCheck(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void setItems(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

// A saved position or size in whole pixels, held to what a window can be:
// a hand-edited value may be any number.
int framePixels(float twips)
{
    constexpr double Limit = 1'000'000;
    return twipsToWholePixels(std::clamp(double(twips), -pixelsToTwips(Limit), pixelsToTwips(Limit)));
}

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

SettingsControls::SettingsControls(Parts parts) : m_parts(std::move(parts)) {}

void SettingsControls::apply(const MainFormSettings &s)
{
    m_parts.publics.CurrentTestPlan = FixedText(s.CurrentTestPlan, DefPublics::PlanNameWidth);
    m_parts.publics.ResultPath = s.ResultPath;
    m_parts.publics.AppDataPath = s.AppDataPath;
    m_parts.publics.PathDataPath = s.PathDataPath;
    m_parts.publics.ResultInfoDataPath = s.ResultInfoDataPath;
    m_parts.publics.FailureCodesDataPath = s.FailureCodesDataPath;
    m_parts.publics.CurrentPhoneModel = s.PhoneModel;

    auto &run = m_parts.runTab->controls();
    const std::pair<QLineEdit *, QString> customer[] = {
        {run.txtCustInfo_1, s.CustFirstName}, {run.txtCustInfo_2, s.CustLastName},
        {run.mebCustInfo_1, s.PhoneNum},      {run.mebCustInfo_2, s.AltPhoneNum},
        {run.txtCustInfo_3, s.Addr1},         {run.txtCustInfo_4, s.Addr2},
        {run.txtCustInfo_5, s.City},          {run.txtCustInfo_6, s.Zip},
        {run.txtCustInfo_7, s.Extension},     {run.txtCustInfo_8, s.Comments},
        {run.txtCustInfo_9, s.Store},         {run.txtCustInfo_10, s.Operator}};
    for (const auto &[field, value] : customer)
        field->setText(value);
    run.cmbCustInfo_1->setCurrentIndex(-1);
    CustomerInfoBinder::enterState(*run.cmbCustInfo_1, s.State);

    auto &conf = m_parts.configTab->controls();
    // Setting an option runs its handler, as the operator's click would.
    conf.optContOmbus->setChecked(s.ContOmbus);
    conf.optContSerial->setChecked(s.ContSerial);
    conf.optContPlinket->setChecked(s.ContPlinket);
    setVbCheck(conf.chkConfOmbusDebug, s.OmbusDebug);
    conf.cmbConfInstAddr->setCurrentIndex(s.InstAddr);
    conf.cmbConfOmbusPort->setCurrentIndex(s.OmbusPort);
    QList<LinkSettings::PortEntry> ports;
    for (int k = 0; k < conf.cmbConfSerPort->count(); ++k)
        ports.append({conf.cmbConfSerPort->itemText(k), conf.cmbConfSerPort->itemData(k).toString()});
    const LinkSettings::PortChoice port = LinkSettings::chooseSerialPort(ports, s.SerPort, s.SerPortDevice);
    conf.cmbConfSerPort->setCurrentIndex(port.position);
    m_serialPortNotice = port.notice;
    conf.cmbConfSerBaud->setCurrentIndex(s.SerBaud);
    conf.cmbConfSerFlow->setCurrentIndex(s.SerFlow);
    for (int i = 0; i < MainFormSettings::FeatureBoxCount; ++i)
        setVbCheck(m_parts.controls.controlAs<QCheckBox>(QStringLiteral("chkConfViewFeature_%1").arg(i)),
                   s.Extended[size_t(i)]);
    const std::pair<QCheckBox *, qint16> boxes[] = {{conf.chkConfKeepAborted, s.KeepAborted},
                                                    {conf.chkConfPrintResults, s.PrintResults},
                                                    {conf.chkConfPrintSummary, s.PrintSummary},
                                                    {conf.chkConfSingleStep, s.SingleStep},
                                                    {conf.chkConfStopOnFail, s.StopOnFail},
                                                    {conf.chkShowPassFailScr, s.ShowPassFail},
                                                    {conf.chkDoNotShowMeasuredValue, s.ShowMeasValue},
                                                    {conf.chkDoNotShowLimits, s.ShowLimits},
                                                    {conf.chkEnableMaxButton, s.EnableMaxButton}};
    for (const auto &[box, value] : boxes)
        setVbCheck(box, value);
    m_parts.publics.StoredPassword = s.PassWordHash;

    auto &report = m_parts.reportTab->controls();
    report.optReportType_1->setChecked(s.ReportType1);
    report.optSearchType_1->setChecked(s.SearchType1);
    report.optReportType_2->setChecked(s.ReportType2);
    report.optSearchType_2->setChecked(s.SearchType2);
    for (int i = 1; i <= MainFormSettings::QueryFieldCount; ++i)
        setItems(m_parts.controls.controlAs<QComboBox>(QStringLiteral("cmbQueryInfo_%1").arg(i)),
                 s.Query[size_t(i - 1)]);
    report.mebQueryInfo_1->setText(s.SearchPhoneNum);
    try {
        m_parts.testFrame->FromRegistry(s.TestToVesk);
    } catch (const AppError &) {
        m_parts.testFrame->FromRegistry(m_parts.testFrame->RegistryDefaults());
    }
    m_savedFileFormat = s.FileFormat;
    m_parts.publics.DemoMode = toVbBool(s.DemoMode);

    // The saved place is the whole frame's; a place off the screen (another
    // monitor, a hand edit) opens on it.
    m_parts.frame->openAt(QPoint(framePixels(s.FormLeft), framePixels(s.FormTop)),
                          QSize(framePixels(s.FormWidth), framePixels(s.FormHeight)));
    m_parts.frame->setWindowState(s.WindowState == 1   ? Qt::WindowMinimized
                                  : s.WindowState == 2 ? Qt::WindowMaximized
                                                       : Qt::WindowNoState);
    m_parts.publics.InfoTop = s.InfoTop;
    m_parts.publics.InfoLeft = s.InfoLeft;
}

MainFormSettings SettingsControls::read(MainFormSettings s) const
{
    s.CurrentTestPlan = m_parts.publics.CurrentTestPlan;
    s.ResultPath = m_parts.publics.ResultPath;
    s.AppDataPath = m_parts.publics.AppDataPath;
    s.PathDataPath = m_parts.publics.PathDataPath;
    s.ResultInfoDataPath = m_parts.publics.ResultInfoDataPath;
    s.FailureCodesDataPath = m_parts.publics.FailureCodesDataPath;
    s.PhoneModel = m_parts.publics.CurrentPhoneModel;

    const auto &run = m_parts.runTab->controls();
    s.CustFirstName = run.txtCustInfo_1->text();
    s.CustLastName = run.txtCustInfo_2->text();
    s.PhoneNum = run.mebCustInfo_1->displayText();
    s.AltPhoneNum = run.mebCustInfo_2->displayText();
    s.Addr1 = run.txtCustInfo_3->text();
    s.Addr2 = run.txtCustInfo_4->text();
    s.City = run.txtCustInfo_5->text();
    s.State = run.cmbCustInfo_1->currentText();
    s.Zip = run.txtCustInfo_6->text();
    s.Extension = run.txtCustInfo_7->text();
    s.Comments = run.txtCustInfo_8->text();
    s.Store = run.txtCustInfo_9->text();
    s.Operator = run.txtCustInfo_10->text();

    const auto &conf = m_parts.configTab->controls();
    s.ContOmbus = conf.optContOmbus->isChecked();
    s.ContSerial = conf.optContSerial->isChecked();
    s.ContPlinket = conf.optContPlinket->isChecked();
    s.OmbusDebug = vbCheck(conf.chkConfOmbusDebug);
    s.InstAddr = qint16(conf.cmbConfInstAddr->currentIndex());
    s.OmbusPort = qint16(conf.cmbConfOmbusPort->currentIndex());
    s.SerPort = qint16(conf.cmbConfSerPort->currentIndex());
    s.SerPortDevice = conf.cmbConfSerPort->currentData().toString();
    s.SerBaud = qint16(conf.cmbConfSerBaud->currentIndex());
    s.SerFlow = qint16(conf.cmbConfSerFlow->currentIndex());
    const QVariant fileFormat = conf.cmbFileType->currentData();
    s.FileFormat = fileFormat.isValid() ? std::optional<qint16>(qint16(fileFormat.toInt())) : std::nullopt;
    s.Extended = featureBoxes();
    s.KeepAborted = vbCheck(conf.chkConfKeepAborted);
    s.PrintResults = vbCheck(conf.chkConfPrintResults);
    s.PrintSummary = vbCheck(conf.chkConfPrintSummary);
    s.SingleStep = vbCheck(conf.chkConfSingleStep);
    s.StopOnFail = vbCheck(conf.chkConfStopOnFail);
    s.ShowPassFail = vbCheck(conf.chkShowPassFailScr);
    s.ShowMeasValue = vbCheck(conf.chkDoNotShowMeasuredValue);
    s.ShowLimits = vbCheck(conf.chkDoNotShowLimits);
    s.EnableMaxButton = vbCheck(conf.chkEnableMaxButton);
    s.PassWordHash = m_parts.publics.StoredPassword;

    const auto &report = m_parts.reportTab->controls();
    s.ReportType1 = report.optReportType_1->isChecked();
    s.SearchType1 = report.optSearchType_1->isChecked();
    s.ReportType2 = report.optReportType_2->isChecked();
    s.SearchType2 = report.optSearchType_2->isChecked();
    for (int i = 1; i <= MainFormSettings::QueryFieldCount; ++i)
        s.Query[size_t(i - 1)] =
            itemsOf(m_parts.controls.controlAs<QComboBox>(QStringLiteral("cmbQueryInfo_%1").arg(i)));
    s.SearchPhoneNum = report.mebQueryInfo_1->displayText();
    s.TestToVesk = m_parts.testFrame->ToRegistry();

    const Qt::WindowStates state = m_parts.frame->windowState();
    s.WindowState = state.testFlag(Qt::WindowMinimized) ? 1 : state.testFlag(Qt::WindowMaximized) ? 2 : 0;
    // The place is the whole frame's, title bar and border included, and the
    // size the inside's, as apply() opens the frame with them: a place read
    // one way and restored the other would move the frame by its title bar at
    // every start.
    const QPoint place = m_parts.frame->pos();
    // Never a size the frame may not take.
    const QSize size = m_parts.frame->size().expandedTo(m_parts.frame->minimumSize());
    s.FormLeft = float(pixelsToTwips(place.x()));
    s.FormTop = float(pixelsToTwips(place.y()));
    s.FormWidth = float(pixelsToTwips(size.width()));
    s.FormHeight = float(pixelsToTwips(size.height()));
    s.InfoTop = m_parts.publics.InfoTop;
    s.InfoLeft = m_parts.publics.InfoLeft;
    return s;
}

SettingsControls::FeatureBoxes SettingsControls::featureBoxes() const
{
    std::array<qint16, MainFormSettings::FeatureBoxCount> boxes{};
    for (int i = 0; i < MainFormSettings::FeatureBoxCount; ++i)
        boxes[size_t(i)] =
            vbCheck(m_parts.controls.controlAs<QCheckBox>(QStringLiteral("chkConfViewFeature_%1").arg(i)));
    return boxes;
}

} // namespace vesk
