#include "frmVeskExec.h"

#include "CatalogueCaptions.h"
#include "ConfigurationTab.h"
#include "DefineTestPlansTab.h"
#include "FormText.h"
#include "GlobalParametersTab.h"
#include "ReportTab.h"
#include "RunTestPlanTab.h"
#include "StartupRules.h"
#include "TestSpecsParmsTab.h"
#include "frmMDIVesk.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "common/AppError.h"
#include "common/Dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>

namespace vesk {

frmVeskExec::frmVeskExec(Dialogs &dialogs, QString programDir, frmMDIVesk &frame, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_programDir(std::move(programDir)), m_frame(frame),
      m_catalogueProgId(QString::fromLatin1(LexdeckProgId))
{
    m_ui.setupUi(this);
    m_runTab = m_ui.pageRunTestPlan;
    m_reportTab = m_ui.pageReport;
    m_defineTab = m_ui.pageDefineTestPlans;
    m_specsTab = m_ui.pageTestSpecsParms;
    m_globalsTab = m_ui.pageGlobalParameters;
    m_configTab = m_ui.pageConfiguration;

    m_testInterface = new TestInterface(dialogs, this);
    m_testInterface->setObjectName(QStringLiteral("TestInterface1"));
    m_globalsTab->placeTestInterface(m_testInterface);

    // The three link controls have no window of their own; the form owns them.
    m_ombusSerial = new OmbusSerial(this);
    m_ombusSerial->setObjectName(QStringLiteral("OmbusSerial"));
    m_ombusDirect = new ZR730XK(this);
    m_ombusDirect->setObjectName(QStringLiteral("OmbusDirect"));
    m_plinket = new Plinket(this);
    m_plinket->setObjectName(QStringLiteral("Plinket"));

    connect(m_configTab->controls().chkEnableMaxButton, &QCheckBox::toggled, this,
            [this](bool checked) { m_frame.EnableMaxButton(checked); });
}

frmVeskExec::~frmVeskExec() = default;

void frmVeskExec::step(const QString &name, const std::function<void()> &body)
{
    m_stepLog.append(name);
    try {
        body();
    } catch (const AppError &e) {
        throw AppError(e.number(), tr("Start-up failed at %1: %2").arg(name, e.description()), e.source());
    } catch (const std::exception &e) {
        throw AppError(0, tr("Start-up failed at %1: %2").arg(name, QString::fromLocal8Bit(e.what())));
    }
}

bool frmVeskExec::Form_Load()
{
    step(QStringLiteral("DemoMode"), [this] { m_flags.DemoMode = true; });
    step(QStringLiteral("TestFrame"), [] {});
    step(QStringLiteral("Catalogue"), [this] { CreateCatalogue(); });
    step(QStringLiteral("PhoneMasks"), [this] { SetPhoneMasks(); });
    step(QStringLiteral("LoadSettings"), [this] { LoadSettings(); });
    step(QStringLiteral("BindDisplayObjects"), [this] { BindDisplayObjects(); });
    if (!OpenDatabases())
        return false;
    step(QStringLiteral("MessageBackColour"), [this] {
        QTextEdit *message = m_runTab->controls().txtMessage;
        QPalette palette = message->palette();
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        message->setPalette(palette);
    });
    step(QStringLiteral("FitGrids"), [this] { FitGrids(); });
    step(QStringLiteral("RunFlags"), [this] {
        m_flags.ClosingDown = false;
        m_flags.BannerShown = false;
    });
    step(QStringLiteral("FeatureState"), [this] { ApplyFeatureState(); });
    step(QStringLiteral("LoadMaxRecords"), [this] { LoadMaxRecords(); });
    step(QStringLiteral("FillPhoneModels"), [this] { FillPhoneModels(); });
    step(QStringLiteral("SetAppTitle"), [this] { SetAppTitle(); });
    step(QStringLiteral("FillTestPlanCombos"), [this] { FillTestPlanCombos(); });
    step(QStringLiteral("FillAvailableTests"), [this] { FillAvailableTests(); });
    step(QStringLiteral("LoadFailureCodes"), [this] { LoadFailureCodes(); });
    step(QStringLiteral("ShowLinkFields"), [this] { ShowLinkFields(); });
    step(QStringLiteral("ApplyLinkSettings"), [this] { ApplyLinkSettings(); });
    step(QStringLiteral("LoadCalibrationSettings"), [this] {
        m_flags.PortOpen = false;
        LoadCalibrationSettings();
    });
    step(QStringLiteral("chkConfSingleStep_Click"), [this] { chkConfSingleStep_Click(); });
    step(QStringLiteral("chkConfStopOnFail_Click"), [this] { chkConfStopOnFail_Click(); });
    step(QStringLiteral("ShowViewMedia"), [this] { m_runTab->controls().cmdViewMedia->setVisible(true); });
    step(QStringLiteral("HideParmInfoColumns"), [this] { HideParmInfoColumns(); });
    step(QStringLiteral("ApplyCatalogueTexts"), [this] { ApplyCatalogueTexts(); });
    return true;
}

void frmVeskExec::CreateCatalogue()
{
    m_catalogue = createCatalogue(m_catalogueProgId);
    const Lexdeck *catalogue = m_catalogue.get();
    if (m_catalogueFilter) {
        m_publics.Catalogue = [catalogue, filter = m_catalogueFilter](int id) {
            return filter(id, catalogue->LxdLoadString(id));
        };
    } else {
        m_publics.Catalogue = [catalogue](int id) { return catalogue->LxdLoadString(id); };
    }
}

void frmVeskExec::SetPhoneMasks()
{
    const int maskId = StartupRules::phoneMaskId(m_testInterface->TestApp());
    const QString mask = FormText::InputMaskOf(maskId ? text(maskId) : QString());
    const auto &run = m_runTab->controls();
    for (QLineEdit *field : {run.mebCustInfo_1, run.mebCustInfo_2, m_reportTab->controls().mebQueryInfo_1})
        field->setInputMask(mask);
}

// Settings come from the station's settings class once it is bound.
void frmVeskExec::LoadSettings() {}
void frmVeskExec::SaveSettings() {}

// The run's display objects (soft keys, texts, results list, pictures, film,
// status titles, tab lock) bind to this form's controls here once they exist.
void frmVeskExec::BindDisplayObjects() {}

bool frmVeskExec::OpenDatabases()
{
    DatabaseOpener opener(m_publics, m_dialogs, m_testInterface->FileName(), m_programDir);
    opener.setMainWindowVisibility([this](bool visible) { m_frame.setVisible(visible); });
    using Open = DatabaseOpener::Outcome (DatabaseOpener::*)();
    const std::pair<const char *, Open> openers[] = {
        {"OpenTestDataDb", &DatabaseOpener::OpenTestDataDb},
        {"OpenResultsDb", &DatabaseOpener::OpenResultsDb},
        {"OpenPathLossDB", &DatabaseOpener::OpenPathLossDB},
        {"OpenResultsInfoDb", &DatabaseOpener::OpenResultsInfoDb},
        {"OpenFailureCodesDb", &DatabaseOpener::OpenFailureCodesDb}};
    for (const auto &[name, open] : openers) {
        bool found = true;
        step(QString::fromLatin1(name), [&] { found = (opener.*open)() == DatabaseOpener::Outcome::Found; });
        if (!found)
            return false;
    }
    return true;
}

void frmVeskExec::FitGrids()
{
    for (const auto &grid : StartupRules::grids()) {
        auto *view = controlAs<QTableView>(grid.grid);
        // The grid models colour these columns as entry fields.
        view->setProperty("entryColumns", QVariant::fromValue(grid.columns));
        const int rowHeight = view->verticalHeader()->defaultSectionSize();
        view->setMinimumHeight(
            StartupRules::wholeRowsHeight(view->minimumHeight(), rowHeight, grid.addFifthOfRow));
    }
}

// The extended-features state (which tabs and groups show) is applied here
// once it is bound: with a stored password the hidden features stay hidden.
void frmVeskExec::ApplyFeatureState() {}

// The lists and texts from the databases, filled once their owners are bound.
void frmVeskExec::LoadMaxRecords() {}
void frmVeskExec::FillPhoneModels() {}

void frmVeskExec::SetAppTitle()
{
    DatabaseOpener opener(m_publics, m_dialogs, m_testInterface->FileName(), m_programDir);
    m_frame.setWindowTitle(opener.SetAppTitle());
}

void frmVeskExec::FillTestPlanCombos() {}
void frmVeskExec::FillAvailableTests() {}
void frmVeskExec::LoadFailureCodes() {}

// Link set-up, calibration values and the run conditions, once bound.
void frmVeskExec::ShowLinkFields() {}
void frmVeskExec::ApplyLinkSettings() {}
void frmVeskExec::LoadCalibrationSettings() {}
void frmVeskExec::SaveCalibrationSettings() {}
void frmVeskExec::chkConfSingleStep_Click() {}
void frmVeskExec::chkConfStopOnFail_Click() {}
void frmVeskExec::ReleaseDisplayObjects() {}
void frmVeskExec::CloseTestSet() {}

void frmVeskExec::HideParmInfoColumns()
{
    // Parm Type, Parm Info and Code Parm Info are for the program, not the operator.
    for (QTableView *grid : {m_globalsTab->controls().grdGlobals, m_specsTab->controls().grdParms}) {
        if (!grid->model() || grid->model()->columnCount() < 5)
            continue;
        for (int column = 2; column <= 4; ++column)
            grid->setColumnHidden(column, true);
    }
}

void frmVeskExec::Form_Unload()
{
    m_stepLog.append(QStringLiteral("SaveSettings"));
    SaveSettings();
    const std::tuple<const char *, Database *, VbBool *> databases[] = {
        {"CloseAppDb", &m_publics.AppDb, &m_publics.AppDbOpen},
        {"CloseResultsDb", &m_publics.ResultsDb, &m_publics.ResultsDbOpen},
        {"ClosePathLossDb", &m_publics.PathLossDb, &m_publics.PathLossDbOpen},
        {"CloseResultsInfoDb", &m_publics.ResultsInfoDb, &m_publics.ResultsInfoDbOpen}};
    for (const auto &[name, database, open] : databases) {
        if (!*open)
            continue;
        m_stepLog.append(QString::fromLatin1(name));
        database->close();
        *open = VbFalse;
    }
    if (!m_flags.DemoMode) {
        m_stepLog.append(QStringLiteral("CloseTestSet"));
        CloseTestSet();
    }
}

void frmVeskExec::ClearStatusBar()
{
    for (int i = 1; i <= m_frame.statusPanelCount(); ++i)
        m_frame.statusPanel(i)->clear();
}

void frmVeskExec::CloseMainFrame() { m_frame.close(); }

QString frmVeskExec::text(int id) const { return m_publics.Catalogue(id); }

QObject *frmVeskExec::control(const QString &name) const
{
    if (name == objectName())
        return const_cast<frmVeskExec *>(this);
    QObject *found = m_frame.findChild<QObject *>(name);
    if (!found)
        throw AppError(0, tr("The main window has no control named %1").arg(name));
    return found;
}

template <typename T>
T *frmVeskExec::controlAs(const QString &name) const
{
    auto *found = qobject_cast<T *>(control(name));
    if (!found)
        throw AppError(
            0,
            tr("The control %1 is not a %2").arg(name, QString::fromLatin1(T::staticMetaObject.className())));
    return found;
}

void frmVeskExec::setCaption(const QString &name, int id)
{
    const QString caption = text(id);
    QObject *target = control(name);
    if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(target))
        label->setText(caption);
    else if (auto *group = qobject_cast<QGroupBox *>(target))
        group->setTitle(caption);
    else if (auto *menu = qobject_cast<QMenu *>(target))
        menu->setTitle(caption);
    else if (auto *action = qobject_cast<QAction *>(target))
        action->setText(caption);
    else
        throw AppError(0, tr("The control %1 takes no caption").arg(name));
}

void frmVeskExec::setToolTip(const QString &name, int id) { controlAs<QWidget>(name)->setToolTip(text(id)); }

void frmVeskExec::ApplyCatalogueTexts()
{
    using CC = CatalogueCaptions;
    // The parameter grids' value column shows a text that the grid model
    // formats per parameter type; the models set that up when they are bound.

    for (const auto &caption : CC::menus())
        setCaption(caption.control, caption.id);
    for (int k = 0; k < CC::TabCount; ++k)
        m_ui.tabExecTabs->setTabText(k, text(CC::FirstTabCaption + k));
    for (const auto &caption : CC::framesBeforeFrameControl())
        setCaption(caption.control, caption.id);
    m_testInterface->SetFrameName(text(CC::FrameControlCaption));
    for (const auto &caption : CC::framesAfterFrameControl())
        setCaption(caption.control, caption.id);
    for (const auto &caption : CC::buttons())
        setCaption(caption.control, caption.id);
    for (const auto &caption : CC::labels())
        setCaption(caption.control, caption.id);
    m_testInterface->SetLables(CC::frameControlLabels(m_testInterface->TestApp(), m_publics.Catalogue));
    for (const auto &caption : CC::moreLabels())
        setCaption(caption.control, caption.id);

    QTreeWidget *media = m_runTab->controls().lstMedia;
    media->setHeaderLabels({text(CC::MediaHeader)});
    QStringList resultHeaders;
    for (int i = 0; i < CC::ResultsColumns; ++i)
        resultHeaders.append(text(CC::FirstResultsHeader + i));
    m_runTab->controls().lvwResults->setHeaderLabels(resultHeaders);
    for (const auto &columns : CC::gridColumns()) {
        auto *grid = controlAs<QTableView>(columns.grid);
        QStringList headers;
        for (int i = 0; i < columns.count; ++i)
            headers.append(text(columns.firstId + i));
        // Until a grid's model is bound, a model of headers only shows the captions.
        auto *model = qobject_cast<QStandardItemModel *>(grid->model());
        if (!grid->model()) {
            model = new QStandardItemModel(0, columns.count, grid);
            grid->setModel(model);
        }
        if (model)
            model->setHorizontalHeaderLabels(headers);
        else
            for (int i = 0; i < columns.count; ++i)
                grid->model()->setHeaderData(i, Qt::Horizontal, headers[i]);
        grid->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    }

    const QStringList states = CC::stateNames(m_publics.Catalogue);
    QComboBox *custState = m_runTab->controls().cmbCustInfo_1;
    QComboBox *queryState = m_reportTab->controls().cmbQueryInfo_6;
    custState->clear();
    queryState->clear();
    for (const QString &state : states) {
        custState->addItem(state);
        queryState->addItem(state);
    }
    // A filled list chooses nothing until the operator does.
    custState->setCurrentIndex(-1);
    queryState->setCurrentIndex(-1);

    for (const auto &caption : CC::optionsAndChecks())
        setCaption(caption.control, caption.id);
    for (const auto &tip : CC::toolTips())
        setToolTip(tip.control, tip.id);

    if (CC::needsLanguageFont(m_publics.Catalogue))
        applyLanguageFont();

    QComboBox *fileType = m_configTab->controls().cmbFileType;
    fileType->clear();
    const auto formats = CC::exportFormats(m_publics.Catalogue);
    for (const auto &format : formats)
        fileType->addItem(format.text, format.code);
    try {
        fileType->setCurrentIndex(CC::exportSelection(formats, m_savedFileFormat, m_publics.Catalogue));
    } catch (const AppError &) {
        // A saved format that cannot be read leaves the list without a choice.
        fileType->setCurrentIndex(-1);
    }
}

void frmVeskExec::applyLanguageFont()
{
    using CC = CatalogueCaptions;
    for (const QString &name : CC::lastNameControls())
        controlAs<QWidget>(name)->setVisible(false);
    m_runTab->controls().txtCustInfo_2->clear();
    m_reportTab->controls().cmbQueryInfo_2->setCurrentText(QString());

    const QString family = text(CC::LanguageFontName);
    const auto rules = CC::languageFontRules(family);
    // Each control keeps its own face unless its rule names one; Qt would
    // otherwise hand the form's new face down to every child.
    QList<std::pair<QWidget *, QFont>> designFonts;
    for (const auto &rule : rules) {
        auto *widget = controlAs<QWidget>(rule.control);
        designFonts.append({widget, widget->font()});
    }
    for (int i = 0; i < rules.size(); ++i) {
        const auto &[widget, designFont] = designFonts[i];
        QFont font = designFont;
        font.setFamily(rules[i].family.isEmpty() ? designFont.family() : rules[i].family);
        font.setPointSizeF(rules[i].pointSize);
        widget->setFont(font);
    }
    m_testInterface->SetFontName(family);
    m_testInterface->SetFontSize(9);
}

} // namespace vesk
