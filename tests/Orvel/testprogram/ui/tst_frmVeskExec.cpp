/*
 * Exercises the VeSK execution form through a Station fixture. Each slot builds a fresh station
 * and may seed its machine settings file, the dialog answers or the catalogue filter. It then
 * calls start() and checks the controls, the public flags and the step log the form records.
 * Start-up is held to a fixed order of named steps. Shut-down goes through the frame's
 * query-unload or the form's unload and is checked by the close steps it logs and the settings it
 * writes. Data-driven slots pair a _data function with a slot that reads each row by QFETCH, and
 * every row gets its own station.
 */
#include "StationWindow.h"

#include "Orvel/testprogram/run/CatalogueFont.h"
#include "Orvel/testprogram/ui/CatalogueCaptions.h"
#include "Orvel/testprogram/ui/ConfigurationTab.h"
#include "Orvel/testprogram/ui/RunTestPlanTab.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "Orvel/TestInterface/TestInterface.h"
#include "common/AppError.h"
#include "common/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTest>

using namespace vesk;

namespace {

// The window over a copy of the sample station; start() loads it.
struct Station : test::StationWindow {
    // Returns whatever load() reports. The tests read false as start-up stopping after the
    // operator declined to pick a missing file. A failing catalogue text does not return false: it
    // surfaces as a thrown AppError.
    bool start() { return load(); }
};

// Returns a control's visible caption by trying, in turn, the Qt types that carry one: buttons
// (which include check and radio boxes), labels, group-box titles, menu titles and actions. Any
// other object, or a null pointer, yields an empty string, because qobject_cast returns null for
// both.
QString shownText(QObject *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return group->title();
    if (auto *menu = qobject_cast<QMenu *>(control))
        return menu->title();
    if (auto *action = qobject_cast<QAction *>(control))
        return action->text();
    // The empty result lets the caption check fall back on a widget's tooltip before it counts the
    // control as bare.
    return {};
}

// The step names the form logs during start-up, in the order they must run.
// startsOnTheSampleStation compares the whole log with this list, so adding, dropping or moving a
// step in the form needs the same change here. Later tests also lean on this order, for example
// that OpenPathLossDB comes before LoadCalibrationSettings.
const QStringList startupOrder{"DemoMode",
                               "TestFrame",
                               "Catalogue",
                               "PhoneMasks",
                               "LoadSettings",
                               "BindDisplayObjects",
                               "OpenTestDataDb",
                               "OpenResultsDb",
                               "OpenPathLossDB",
                               "OpenResultsInfoDb",
                               "OpenFailureCodesDb",
                               "CustomerFieldLimits",
                               "MessageBackColour",
                               "FitGrids",
                               "RunFlags",
                               "FeatureState",
                               "LoadMaxRecords",
                               "FillPhoneModels",
                               "SetAppTitle",
                               "FillTestPlanCombos",
                               "FillAvailableTests",
                               "LoadFailureCodes",
                               "ShowLinkFields",
                               "ApplyLinkSettings",
                               "LoadCalibrationSettings",
                               "chkConfSingleStep_Click",
                               "chkConfStopOnFail_Click",
                               "ShowViewMedia",
                               "HideParmInfoColumns",
                               "ApplyCatalogueTexts"};

} // namespace

// Each slot builds its own Station, so no settings file, dialog answer or filter carries over from
// one slot or data row to the next.
class tst_frmVeskExec : public QObject {
    Q_OBJECT
private slots:
    // Checks a clean start on the unmodified sample: every step runs in order, every database flag
    // ends up set, no dialog is raised, and the idle controls are shown or hidden as they should
    // be.
    void startsOnTheSampleStation()
    {
        Station station;
        QVERIFY(station.start());
        // An exact comparison: an extra, missing or reordered step fails here, not just a missing
        // one.
        QCOMPARE(station.form.stepLog(), startupOrder);
        const DefPublics &publics = station.form.publics();
        QVERIFY(publics.AppDbOpen && publics.ResultsDbOpen && publics.PathLossDbOpen &&
                publics.ResultsInfoDbOpen && publics.FailureCodesDbOpen);
        // An empty question list shows that nothing in a normal start needs the operator.
        QVERIFY(station.dialogs.asked().isEmpty());
        // The sample station runs in demo mode when no setting turns it off.
        QVERIFY(fromVbBool(station.form.publics().DemoMode));
        QVERIFY(station.frame.windowTitle().startsWith(QLatin1String("VeSK")));
        QVERIFY(station.find<QComboBox>("cmbRunTestPlans"));
        // The lists the databases fill: phone models, failure codes, the results limit.
        QVERIFY(station.find<QComboBox>("cmbCustInfo_2")->count() > 0);
        QVERIFY(station.find<QPlainTextEdit>("txtFailureCodes")->toPlainText().contains(QLatin1Char('~')));
        QVERIFY(!station.find<QLineEdit>("txtConfSaveMax")->text().trimmed().isEmpty());
        QVERIFY(station.find("cmdViewMedia")->isVisibleTo(&station.frame));
        // Idle: Start shown, Stop and the soft keys not.
        QVERIFY(station.find("cmdStartTest")->isVisibleTo(&station.frame));
        QVERIFY(!station.find("cmdAbortTest")->isVisibleTo(&station.frame));
        QVERIFY(!station.find("fraSoftkeys")->isVisibleTo(&station.frame));
        // The three link controls belong to the form.
        QVERIFY(station.form.findChild<OmbusSerial *>("OmbusSerial"));
        QVERIFY(station.form.findChild<ZR730XK *>("OmbusDirect"));
        QVERIFY(station.form.findChild<Plinket *>("Plinket"));
        // Compares addresses, so the testFrame() accessor and a lookup by object name must reach
        // one and the same TestInterface object.
        QCOMPARE(station.form.findChild<TestInterface *>("TestInterface1"), &station.form.testFrame());
    }

    // Menus must show exactly their catalogue text. Other captioned controls need only some text
    // or a tooltip. The six tabs read consecutive catalogue entries.
    void everyCaptionedControlShowsCatalogueText()
    {
        Station station;
        QVERIFY(station.start());
        // Each menu entry pairs an object name with a catalogue id, and the shown caption must
        // equal Catalogue(id) exactly.
        for (const auto &caption : CatalogueCaptions::menus())
            QCOMPARE(shownText(station.frame.findChild<QObject *>(caption.control)),
                     station.form.publics().Catalogue(caption.id));
        for (const QString &name : CatalogueCaptions::captionedControls()) {
            QObject *control = station.frame.findChild<QObject *>(name);
            QVERIFY2(control, qPrintable(name));
            auto *widget = qobject_cast<QWidget *>(control);
            // qobject_cast gives null for non-widgets such as actions, so those pass only if they
            // show text.
            const bool hasText = !shownText(control).isEmpty() || (widget && !widget->toolTip().isEmpty());
            QVERIFY2(hasText, qPrintable(name));
        }
        const QTabWidget &tabs = station.form.tabs();
        QCOMPARE(tabs.count(), 6);
        // Tab k reads entry 10211 + k. Tab 0 uses 10211 and the last of the six tabs, k = 5, uses
        // 10216.
        for (int k = 0; k < tabs.count(); ++k)
            QCOMPARE(tabs.tabText(k), station.form.publics().Catalogue(10211 + k));
        const QAbstractItemModel *results = station.find<QTableView>("lvwResults")->model();
        // The results table keeps five columns, and its last header is the fixed word "Results",
        // not a catalogue text.
        QCOMPARE(results->columnCount(), 5);
        QCOMPARE(results->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Results"));
        QCOMPARE(station.form.testFrame().FrameName(), QStringLiteral("Store Channel Information"));
    }

    // Each row is one object name that is looked up elsewhere by name, so renaming a control in
    // the form breaks its row here.
    void controlsNamedByOtherPartsExist_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"cmdSoftkeys_1",
                                 "cmdSoftkeys_6",
                                 "txtCustInfo_1",
                                 "txtCustInfo_10",
                                 "cmbCustInfo_2",
                                 "mebCustInfo_2",
                                 "cmbQueryInfo_17",
                                 "mebQueryInfo_1",
                                 "lstMedia",
                                 "mciVideo",
                                 "picConnections",
                                 "txtMessage",
                                 "txtTestTextMessages",
                                 "grdSpecs",
                                 "grdParms",
                                 "grdGlobals",
                                 "grdPhones",
                                 "grdPathLoss",
                                 "lstConfigs",
                                 "cmbConfOmbusPort",
                                 "txtConfSaveMax",
                                 "cmbFileType",
                                 "txtAdvSearch",
                                 "lstCondTable",
                                 "lstConstraints",
                                 "lstResultsTable",
                                 "lstQueryExample",
                                 "lstPlanAvailTests",
                                 "lstDefTestSteps",
                                 "lstSpecTestSteps",
                                 "cmbPlnTestPlans",
                                 "cmbSpecTestPlans",
                                 "cmbGblTestPlans",
                                 "cmbConfPathNames",
                                 "stbStatus",
                                 "stbStatus_4",
                                 "barTestProgress",
                                 "tabExecTabs"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void controlsNamedByOtherPartsExist()
    {
        QFETCH(QString, name);
        // The station is not started, so these controls must exist once the window is built,
        // before load() runs.
        Station station;
        QVERIFY(station.find(name));
        // One control per name, so that findChild always reaches the same one.
        QCOMPARE(station.frame.findChildren<QWidget *>(name).size(), 1);
    }

    // Each row gives a combo's expected item count and its first and last items. These lists are
    // filled when the window is built, since the slot never calls start().
    void linkCombosKeepTheirLists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The bus ports run 0 through 5, which is 6 items.
        QTest::newRow("bus port") << "cmbConfOmbusPort" << 6 << "0"
                                  << "5";
        QTest::newRow("serial port") << "cmbConfSerPort" << 5 << "1"
                                     << "5";
        QTest::newRow("baud") << "cmbConfSerBaud" << 4 << "2400"
                              << "19200";
        QTest::newRow("flow") << "cmbConfSerFlow" << 4 << "None"
                              << "RTS Xon/Xoff";
        // The instrument address runs from -1 to 31 inclusive, which is 33 items.
        QTest::newRow("address") << "cmbConfInstAddr" << 33 << "-1"
                                 << "31";
        QTest::newRow("aborted query") << "cmbQueryInfo_17" << 2 << "Yes"
                                       << "No";
    }
    void linkCombosKeepTheirLists()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        Station station;
        auto *combo = station.find<QComboBox>(name);
        QCOMPARE(combo->count(), count);
        // The serial ports add the machine's device name after the number ("1 (ttyS0)").
        QVERIFY2(combo->itemText(0) == first || combo->itemText(0).startsWith(first + QLatin1String(" (")),
                 qPrintable(combo->itemText(0)));
        // The last item follows the same rule as the first: either an exact match, or the number
        // followed by " (" and a device name.
        QVERIFY2(combo->itemText(count - 1) == last ||
                     combo->itemText(count - 1).startsWith(last + QLatin1String(" (")),
                 qPrintable(combo->itemText(count - 1)));
    }

    // With no settings file, start-up must show these values. Each one is a default the form
    // applies itself, not one read from disk.
    void emptySettingsShowTheDefaults()
    {
        Station station;
        QVERIFY(station.start());
        QVERIFY(station.find<QRadioButton>("optContSerial")->isChecked());
        QVERIFY(!station.find<QRadioButton>("optContOmbus")->isChecked());
        // Compares the list index, not the text, so changing the address list's contents moves
        // this default.
        QCOMPARE(station.find<QComboBox>("cmbConfInstAddr")->currentIndex(), 15);
        QCOMPARE(station.find<QComboBox>("cmbConfSerPort")->currentIndex(), 0);
        QCOMPARE(station.find<QComboBox>("cmbConfSerBaud")->currentText(), QStringLiteral("19200"));
        QCOMPARE(station.find<QComboBox>("cmbConfSerFlow")->currentText(), QStringLiteral("RTS"));
        // All fifteen feature boxes, 0 to 14, start ticked.
        for (int i = 0; i < 15; ++i)
            QVERIFY(station.find<QCheckBox>(QStringLiteral("chkConfViewFeature_%1").arg(i))->isChecked());
        QVERIFY(!station.find<QCheckBox>("chkConfSingleStep")->isChecked());
        QVERIFY(station.find<QRadioButton>("optReportType_1")->isChecked());
        QVERIFY(station.find<QRadioButton>("optSearchType_1")->isChecked());
        QVERIFY(station.find<QLineEdit>("txtCustInfo_1")->text().isEmpty());
        QVERIFY(fromVbBool(station.form.publics().DemoMode));
        // The stored password is empty when nothing was saved.
        QVERIFY(station.form.publics().StoredPassword.isEmpty());
    }

    // Each row seeds settings keys with exact strings. After start-up and SaveSettings, the same
    // strings must be written back, so each key must pass through its control without change.
    void settingsRoundTripThroughTheControls_data()
    {
        using Values = QMap<QString, QString>;
        QTest::addColumn<Values>("stored");
        QTest::newRow("bus link") << Values{{"Exec/ContOmbus", "True"}, {"Exec/ContSerial", "False"}};
        QTest::newRow("direct serial") << Values{{"Exec/ContPlinket", "True"}, {"Exec/ContSerial", "False"}};
        QTest::newRow("link combos") << Values{{"Exec/InstAddr", "3"},
                                               {"Exec/OmbusPort", "2"},
                                               {"Exec/SerPort", "4"},
                                               {"Exec/SerBaud", "1"},
                                               {"Exec/SerFlow", "0"}};
        QTest::newRow("feature boxes clear and grey")
            << Values{{"Exec/Extended3", "0"}, {"Exec/Extended5", "2"}};
        QTest::newRow("run options") << Values{{"Exec/KeepAborted", "1"}, {"Exec/PrintResults", "1"},
                                               {"Exec/SingleStep", "1"},  {"Exec/ShowMeasValue", "1"},
                                               {"Exec/ShowLimits", "1"},  {"Exec/ShowPassFail", "1"},
                                               {"Exec/OmbusDebug", "1"},  {"Exec/EnableMaxButton", "1"}};
        QTest::newRow("report options") << Values{{"Exec/ReportType1", "False"},
                                                  {"Exec/ReportType2", "True"},
                                                  {"Exec/SearchType1", "False"},
                                                  {"Exec/SearchType2", "True"}};
        QTest::newRow("customer fields") << Values{{"Exec/CustFirstName", "Ann"},
                                                   {"Exec/Addr1", "1 Oak St"},
                                                   {"Exec/Comments", "cracked"},
                                                   {"Exec/PhoneNum", "(123) 456-7890"},
                                                   {"Exec/AltPhoneNum", "(555) 111-____"}};
        // The chosen state comes back after the catalogue refilled the list.
        QTest::newRow("state from the list") << Values{{"Exec/State", "~WA USA~"}};
        // The operator's own text is kept even when it is not one of the list's items.
        QTest::newRow("state typed by the operator") << Values{{"Exec/State", "~Baja~"}};
        QTest::newRow("query histories") << Values{{"Exec/Query3", "~a~b~"},
                                                   {"Exec/Query16", "~Plan A~~"},
                                                   {"Exec/SearchPhoneNum", "(619) ___-____"}};
        QTest::newRow("paths, plan and export format") << Values{
            {"Exec/AppDataPath", "/srv/app.mdb"}, {"Exec/PhoneModel", "Model 7"}, {"Exec/FileFormat", "19"}};
    }
    // Seeds the machine file, starts, saves, then checks that every seeded key reads back
    // unchanged. Keys not seeded are not checked.
    void settingsRoundTripThroughTheControls()
    {
        using Values = QMap<QString, QString>;
        QFETCH(Values, stored);
        Station station;
        {
            // Scoped so that the QSettings destructor writes the file to disk before the station
            // reads it.
            QSettings machine(station.settings.machinePath(), QSettings::IniFormat);
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                machine.setValue(it.key(), it.value());
        }
        // A path to a file that is not there ends start-up after the operator
        // gives up looking for it; the path is still kept.
        const bool pathRow = stored.contains("Exec/AppDataPath");
        // Only the row with a nonexistent data path makes start() return false. The others must
        // start normally.
        QCOMPARE(station.start(), !pathRow);
        // Called directly so the save runs even when start-up stopped early.
        station.form.SaveSettings();
        QSettings written(station.settings.machinePath(), QSettings::IniFormat);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(written.value(it.key()).toString(), it.value());
    }

    // A settings file that is no settings file: told at the start, with what
    // stands in; the save that writes it anew at the exit is no failure.
    void unreadableSettingsAreToldAtTheStart()
    {
        // Builds a byte block that is not a valid INI file. The two arguments are passed through
        // as given.
        const QByteArray noise = test::SettingsFiles::noise(2048, 7);
        // Registered before the station exists, because the warning is raised while the file is
        // read. QTest fails the slot if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        Station station;
        // Written after construction and before start(), so load() is what meets the broken file.
        test::SettingsFiles::write(station.settings.machinePath(), noise);
        QVERIFY(station.start());
        const QStringList told = station.dialogs.messages();
        // Exactly one message, naming the file's path and saying that defaults are used instead.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(station.settings.machinePath()), qPrintable(told.first()));
        QVERIFY(told.first().contains(QStringLiteral("defaults")));

        // Cleared so that only messages raised by the unload count below.
        station.dialogs.clear();
        station.form.Form_Unload();
        QVERIFY2(station.dialogs.messages().isEmpty(), qPrintable(station.dialogs.messages().join('\n')));
        QSettings written(station.settings.machinePath(), QSettings::IniFormat);
        // The unload rewrote the file in a form QSettings can parse.
        QCOMPARE(written.status(), QSettings::NoError);
        // Fits the default baud: 19200 is the last of the four baud items, and its index is 3.
        QCOMPARE(written.value(QStringLiteral("Exec/SerBaud")).toString(), QStringLiteral("3"));
    }

    // The state lists come from the catalogue. The query-side list must match the customer list
    // item by item, and the export list selects its default by code.
    void listsAndMasksFromTheCatalogue()
    {
        Station station;
        QVERIFY(station.start());
        auto *custState = station.find<QComboBox>("cmbCustInfo_1");
        auto *queryState = station.find<QComboBox>("cmbQueryInfo_6");
        // The customer state list holds 64 items. Only the query list's first 64 items are
        // compared with it.
        QCOMPARE(custState->count(), 64);
        for (int i = 0; i < custState->count(); ++i)
            QCOMPARE(queryState->itemText(i), custState->itemText(i));

        auto *fileType = station.find<QComboBox>("cmbFileType");
        QCOMPARE(fileType->count(), 15);
        QCOMPARE(fileType->currentText(), QStringLiteral("Rich Text File"));
        // The item data holds the format code, which is separate from the list position.
        QCOMPARE(fileType->currentData().toInt(), 15);

        // The sample application is CDMA: every phone field shows the empty phone text.
        for (const char *name : {"mebCustInfo_1", "mebCustInfo_2", "mebQueryInfo_1"})
            QCOMPARE(station.find<QLineEdit>(name)->displayText(), QStringLiteral("(___) ___-____"));
    }

    // Replacing catalogue entry 12305 with a tilde removes one export format. The other items keep
    // their own codes, and the stored code still selects the right one.
    void exportListSkipsTildeAndKeepsCodes()
    {
        Station station;
        // The filter sees every catalogue lookup and can replace its text. Here only id 12305
        // changes.
        station.form.setCatalogueFilter([](int id, const QString &text) { return id == 12305 ? "~" : text; });
        QSettings machine(station.settings.machinePath(), QSettings::IniFormat);
        machine.setValue("Exec/FileFormat", "19");
        // Without a scope around the QSettings, sync() writes the value to disk before start()
        // reads it.
        machine.sync();
        QVERIFY(station.start());
        auto *fileType = station.find<QComboBox>("cmbFileType");
        // 15 formats less the one whose text became a tilde leaves 14.
        QCOMPARE(fileType->count(), 14);
        QCOMPARE(fileType->itemText(4), QStringLiteral("Character Separated Values"));
        // The item at index 4 carries code 5, so codes are not renumbered when an item is skipped.
        QCOMPARE(fileType->itemData(4).toInt(), 5);
        // The seeded code 19 is looked up by item data, not by index, and lands on Excel 5.0.
        QCOMPARE(fileType->currentText(), QStringLiteral("Excel 5.0"));
    }

    // The language the catalogue reports decides whether the rule applies: "1033" leaves the form
    // as designed, "1042" applies it.
    void languageRule_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("applies");
        QTest::newRow("shipped") << "1033" << false;
        QTest::newRow("1042") << "1042" << true;
    }
    void languageRule()
    {
        QFETCH(QString, language);
        QFETCH(bool, applies);
        Station station;
        // The filter returns the row's language for the language id and Gulim for the font id.
        // Every other text passes through unchanged.
        station.form.setCatalogueFilter([language](int id, const QString &text) {
            if (id == CatalogueLanguageId)
                return language;
            return id == CatalogueLanguageFontId ? QStringLiteral("Gulim") : text;
        });
        QSettings machine(station.settings.machinePath(), QSettings::IniFormat);
        // A stored last name, so the test can check whether it is loaded into the form.
        machine.setValue("Exec/CustLastName", "Kim");
        machine.sync();
        // Read before start() so that the unchanged case can be compared with the font the window
        // was built with.
        const QFont designFont = station.find("cmdStartTest")->font();
        QVERIFY(station.start());

        // When the rule applies, the last-name controls are hidden and the stored last name is not
        // loaded into txtCustInfo_2.
        for (const QString &name : CatalogueCaptions::lastNameControls())
            QCOMPARE(station.find(name)->isHidden(), applies);
        QCOMPARE(station.find<QLineEdit>("txtCustInfo_2")->text().isEmpty(), applies);
        // The query-side last-name field is empty whether or not the rule applies.
        QVERIFY(station.find<QComboBox>("cmbQueryInfo_2")->currentText().isEmpty());

        if (!applies) {
            QCOMPARE(station.find("cmdStartTest")->font(), designFont);
            return;
        }
        // Under the rule the form takes the catalogue font, with fixed point sizes on some
        // controls. The messages box keeps System, and the results table keeps its own family at 9
        // points.
        QCOMPARE(station.form.font().family(), QStringLiteral("Gulim"));
        QCOMPARE(station.find("cmdStartTest")->font().pointSizeF(), 12.0);
        QCOMPARE(station.find("chkConfViewFeature_3")->font().pointSizeF(), 8.5);
        QCOMPARE(station.find("txtTestTextMessages")->font().family(), QStringLiteral("System"));
        QVERIFY(station.find("lvwResults")->font().family() != QStringLiteral("Gulim"));
        QCOMPARE(station.find("lvwResults")->font().pointSizeF(), 9.0);
        QCOMPARE(station.find("lblReport_5")->font().family(), QStringLiteral("Gulim"));
    }

    // An unknown catalogue program id must stop start-up with an AppError whose text names both
    // the Catalogue step and the id.
    void missingCatalogueSaysSo()
    {
        Station station;
        station.form.setCatalogueProgId(QStringLiteral("NoSuch.Catalogue"));
        try {
            // start() must throw here. Reaching QFAIL means start-up went on without a catalogue.
            station.start();
            QFAIL("start-up went on without a catalogue");
        } catch (const AppError &e) {
            QVERIFY2(e.description().contains(QLatin1String("Catalogue")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(QLatin1String("NoSuch.Catalogue")),
                     qPrintable(e.description()));
        }
        // Catalogue is the third step, so no step after it was logged.
        QCOMPARE(station.form.stepLog().last(), QStringLiteral("Catalogue"));
    }

    // An AppError thrown while reading one text passes out of start() with the same error number.
    // Its description must name the step that failed.
    void missingTextEndsStartUpNamingTheStep()
    {
        Station station;
        station.form.setCatalogueFilter([](int id, const QString &text) {
            // Entry 10413 is read during ApplyCatalogueTexts, the last step, so every earlier step
            // has already run when this throws.
            if (id == 10413)
                throw AppError(ErrorNumber::ResourceNotFound, QStringLiteral("Resource not found"));
            return text;
        });
        try {
            station.start();
            QFAIL("start-up went on without a caption");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumber::ResourceNotFound);
            QVERIFY(e.description().contains(QLatin1String("ApplyCatalogueTexts")));
        }
    }

    // With the results file removed and the file dialog answered with no choice, start() returns
    // false. It throws nothing, and the log stops at the step that could not open the file.
    void givingUpOnADatabaseEndsStartUp()
    {
        Station station;
        // The fixture's files must be writable copies: QVERIFY checks that the remove succeeded.
        QVERIFY(QFile::remove(station.files.path("Results/results.mdb")));
        station.dialogs.answerFile(std::nullopt);
        QVERIFY(!station.start());
        QCOMPARE(station.form.stepLog().last(), QStringLiteral("OpenResultsDb"));
        QVERIFY(!station.form.publics().ResultsDbOpen);
    }

    // Each row gives whether the application database is removed, the queued answer (0 means none
    // is queued), whether the exit question must be asked, and whether the frame closes.
    void exitQuestion_data()
    {
        QTest::addColumn<bool>("removeAppDb");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        QTest::newRow("No keeps everything") << false << int(Dialogs::Answer::No) << true << false;
        QTest::newRow("Yes shuts down") << false << int(Dialogs::Answer::Yes) << true << true;
        QTest::newRow("application database missing: no question") << true << 0 << false << true;
    }
    void exitQuestion()
    {
        QFETCH(bool, removeAppDb);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        Station station;
        if (removeAppDb) {
            // The operator chooses no other file: start-up ends, the frame can still close.
            QFile::remove(station.files.path("TestData/Orvel.mdb"));
            station.dialogs.answerFile(std::nullopt);
            QVERIFY(!station.start());
        } else {
            QVERIFY(station.start());
        }
        station.dialogs.clear();
        // A zero answer queues nothing. That is the case with no question, where any queued answer
        // would go unused.
        if (answer)
            station.dialogs.answerMessage(Dialogs::Answer(answer));
        // Remembers where the log stood, so that only the steps of the shut-down are compared
        // below.
        const int stepsBefore = int(station.form.stepLog().size());

        // MDIForm_QueryUnload returns true when the frame may close.
        QCOMPARE(station.frame.MDIForm_QueryUnload(), closes);

        QCOMPARE(station.dialogs.asked().size(), asked ? 1 : 0);
        if (asked) {
            const auto &question = station.dialogs.asked().first();
            QCOMPARE(question.text, QStringLiteral("Are you sure you want to exit?"));
            QCOMPARE(question.title, QStringLiteral("Exit VeSK"));
            QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
            QCOMPARE(question.icon, Dialogs::Icon::Exclamation);
            // The question defaults to the second button, No, so pressing Enter keeps the program
            // open.
            QCOMPARE(question.defaultButton, 1);
        }
        const QStringList shutDown = station.form.stepLog().mid(stepsBefore);
        const DefPublics &publics = station.form.publics();
        if (!closes) {
            QVERIFY(shutDown.isEmpty());
            // Answering No must write nothing: the settings file does not exist, because start-up
            // never created it.
            QVERIFY(!QFile::exists(station.settings.machinePath()));
            QVERIFY(publics.AppDbOpen && publics.ResultsDbOpen && publics.PathLossDbOpen);
            QVERIFY(!fromVbBool(station.form.publics().ClosingDown));
            return;
        }
        QVERIFY(fromVbBool(station.form.publics().ClosingDown));
        QSettings written(station.settings.machinePath(), QSettings::IniFormat);
        // The calibration values are written only once start-up has read them.
        QCOMPARE(written.contains("Calibration/AnalogZero"), !removeAppDb);
        // The settings were loaded before the databases, so they are saved either way.
        QVERIFY(written.contains("Exec/InstAddr"));
        // The close steps run in the order the databases were opened. No close step is logged for
        // the failure codes.
        QStringList expected{"SaveSettings"};
        if (!removeAppDb)
            expected << "CloseAppDb"
                     << "CloseResultsDb"
                     << "ClosePathLossDb"
                     << "CloseResultsInfoDb";
        QCOMPARE(shutDown, expected);
        QVERIFY(!publics.AppDbOpen && !publics.ResultsDbOpen && !publics.PathLossDbOpen &&
                !publics.ResultsInfoDbOpen);
        // The failure codes stay open until the program ends.
        QCOMPARE(bool(publics.FailureCodesDbOpen), !removeAppDb);
    }

    // Start-up that ends before it reads the calibration values leaves them
    // as they were stored, whatever the exit writes.
    void exitBeforeTheCalibrationWasReadKeepsIt()
    {
        // Raw INI text with calibration and initialisation values, written before start-up so that
        // they are already on disk.
        const QByteArray stored = "[Calibration]\nFilterCal=True\nSixkhzBPF6000=0.25\n"
                                  "[Initialize]\nFastSetup=True\nSerialNumber=US40012345\n";
        Station station;
        test::SettingsFiles::write(station.settings.machinePath(), stored);
        // OpenPathLossDB comes before LoadCalibrationSettings in startupOrder. With the path-loss
        // file gone and the file dialog declined, start-up ends before the calibration values are
        // read.
        QFile::remove(station.files.path("TestData/pathloss.mdb"));
        station.dialogs.answerFile(std::nullopt);
        QVERIFY(!station.start());
        QVERIFY(station.frame.MDIForm_QueryUnload());
        QSettings written(station.settings.machinePath(), QSettings::IniFormat);
        QCOMPARE(written.value("Calibration/FilterCal").toString(), QStringLiteral("True"));
        QCOMPARE(written.value("Calibration/SixkhzBPF6000").toString(), QStringLiteral("0.25"));
        QCOMPARE(written.value("Initialize/FastSetup").toString(), QStringLiteral("True"));
        QCOMPARE(written.value("Initialize/SerialNumber").toString(), QStringLiteral("US40012345"));
        // No AnalogZero key is written, since the exit writes calibration values only once
        // start-up has read them.
        QVERIFY(!written.contains("Calibration/AnalogZero"));
    }

    // The calibration values and the settings both fail to be written at
    // exit: the operator is told once, and the shut-down goes on.
    void unwritableSettingsAreToldOnceAtExit()
    {
        // Replacing the settings folder with a plain file of the same name makes every write under
        // that path fail at exit.
        Station station;
        QVERIFY(station.start());
        const QString folder = QFileInfo(station.settings.machinePath()).path();
        QVERIFY(QDir(folder).removeRecursively());
        test::SettingsFiles::write(folder, "a plain file where the folder was");
        station.dialogs.clear();
        // Yes to the exit question, so the shut-down goes on after the write failures.
        station.dialogs.answerMessage(Dialogs::Answer::Yes);

        QVERIFY(station.frame.MDIForm_QueryUnload());

        const QStringList messages = station.dialogs.messages();
        // Two messages: catalogue text 13093 first, then a single notice that the settings could
        // not be saved.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.first(), station.text(13093));
        QVERIFY2(messages.last().startsWith(QStringLiteral("The settings could not be saved.")),
                 qPrintable(messages.last()));
        // The failed save does not stop the databases from closing.
        QVERIFY(!station.form.publics().AppDbOpen);
    }

    // While a run is on, CloseMainFrame leaves the frame open and the databases untouched. Once
    // the run ends, the same call asks the exit question and shuts down.
    void exitIsRefusedWhileARunIsOn()
    {
        Station station;
        QVERIFY(station.start());
        station.frame.show();
        // Marks a run as active without starting one, so the refusal depends only on this flag.
        station.form.setRunActive(true);
        station.form.CloseMainFrame();
        QVERIFY(station.frame.isVisible());
        QVERIFY(station.form.publics().AppDbOpen);
        // Not the exit question: a word that the run is on and how to stop it.
        QCOMPARE(station.dialogs.asked().size(), 1);
        const auto told = station.dialogs.asked().first();
        QCOMPARE(told.buttons, Dialogs::Buttons::Ok);
        QCOMPARE(told.icon, Dialogs::Icon::Exclamation);
        // The refusal's title is catalogue entry 13094, and its text names the Stop Testing
        // button.
        QCOMPARE(told.title, station.form.publics().Catalogue(13094));
        QVERIFY2(told.text.contains(QStringLiteral("'Stop Testing'")), qPrintable(told.text));

        station.dialogs.clear();
        station.form.setRunActive(false);
        // This answer goes to the exit question raised by the second close.
        station.dialogs.answerMessage(Dialogs::Answer::Yes);
        station.form.CloseMainFrame();
        QVERIFY(!station.frame.isVisible());
        QVERIFY(!station.form.publics().AppDbOpen);
    }

    void outsideDemoModeTheTestSetIsClosed()
    {
        Station station;
        QVERIFY(station.start());
        // Clearing the flag by hand after start-up is enough: the unload checks it when it runs.
        station.form.publics().DemoMode = VbFalse;
        station.form.Form_Unload();
        // Outside demo mode the unload ends with a CloseTestSet step.
        QCOMPARE(station.form.stepLog().last(), QStringLiteral("CloseTestSet"));
    }

    // Only an explicit stored False turns demo mode off. The empty-settings test shows it on by
    // default.
    void demoModeIsOffOnlyWhenTheStationSaysSo()
    {
        Station station;
        {
            QSettings machine(station.settings.machinePath(), QSettings::IniFormat);
            machine.setValue("Exec/DemoMode", "False");
        }
        QVERIFY(station.start());
        QVERIFY(!fromVbBool(station.form.publics().DemoMode));
        station.form.Form_Unload();
        QCOMPARE(station.form.stepLog().last(), QStringLiteral("CloseTestSet"));
    }

    // Each row gives the saved flag, the box states to set in order, and the expected final state
    // of the maximise button.
    void maximizeRule_data()
    {
        // The saved "EnableMaxButton" (empty: none saved), then what the operator does with the box.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QList<bool>>("boxStates");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("unset: off") << "" << QList<bool>{} << false;
        QTest::newRow("0: off") << "0" << QList<bool>{} << false;
        QTest::newRow("1: on at first show") << "1" << QList<bool>{} << true;
        QTest::newRow("ticked: on") << "0" << QList<bool>{true} << true;
        QTest::newRow("ticked then cleared") << "" << QList<bool>{true, false} << false;
        QTest::newRow("cleared twice") << "0" << QList<bool>{false, false} << false;
        QTest::newRow("1, then cleared") << "1" << QList<bool>{false} << false;
        QList<bool> many;
        // Forty-one states alternate starting with true. Index 40 is even, so the last state set
        // is true and the button ends enabled.
        for (int i = 0; i < 41; ++i)
            many.append(i % 2 == 0);
        QTest::newRow("toggled many times") << "" << many << true;
    }
    // The saved value is applied only once the frame is shown. After that, the last state the box
    // is set to decides, and the button and the box must agree.
    void maximizeRule()
    {
        QFETCH(QString, saved);
        QFETCH(QList<bool>, boxStates);
        QFETCH(bool, enabled);
        Station station;
        if (!saved.isEmpty()) {
            QSettings machine(station.settings.machinePath(), QSettings::IniFormat);
            machine.setValue("Exec/EnableMaxButton", saved);
        }
        // The frame comes up with maximising off, whatever was saved.
        QVERIFY(!station.frame.maxButtonEnabled());
        QVERIFY(station.start());
        station.frame.show();
        auto *box = station.find<QCheckBox>("chkEnableMaxButton");
        // QAbstractButton::setChecked emits toggled only on a change, so setting the state a box
        // already has does nothing here. That is the case for the first false in the "cleared
        // twice" row.
        for (const bool state : boxStates)
            box->setChecked(state);
        QCOMPARE(station.frame.maxButtonEnabled(), enabled);
        QCOMPARE(box->isChecked(), enabled);
        // Switching the flag never leaves the frame hidden.
        QVERIFY(station.frame.isVisible());
    }

    // The status bar has four panels, numbered from 1. ClearStatusBar must empty every one, even
    // on a station that was never started.
    void clearStatusBarEmptiesEveryPanel()
    {
        Station station;
        QCOMPARE(station.frame.statusPanelCount(), 4);
        for (int i = 1; i <= 4; ++i)
            station.frame.statusPanel(i)->setText(QStringLiteral("text %1").arg(i));
        station.form.ClearStatusBar();
        for (int i = 1; i <= 4; ++i)
            QVERIFY(station.frame.statusPanel(i)->text().isEmpty());
    }
};

// QTEST_MAIN provides main() and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_frmVeskExec)
#include "tst_frmVeskExec.moc"
