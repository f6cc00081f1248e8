#include "CatalogueCaptions.h"

#include "Orvel/testprogram/ui/reports/ExportTypes.h"

namespace vesk {

namespace {

QString indexed(const QString &name, int index) { return name + QLatin1Char('_') + QString::number(index); }

// name_first .. name_last get ids firstId, firstId + 1, ...
void addArray(QList<CatalogueCaptions::Caption> &list, const QString &name, int first, int last, int firstId)
{
    for (int i = first; i <= last; ++i)
        list.append({indexed(name, i), firstId + (i - first)});
}

QList<CatalogueCaptions::Caption> fromPairs(std::initializer_list<std::pair<const char *, int>> pairs)
{
    QList<CatalogueCaptions::Caption> list;
    for (const auto &[name, id] : pairs)
        list.append({QString::fromLatin1(name), id});
    return list;
}

} // namespace

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::menus()
{
    static const auto list = fromPairs({{"mnuFile", 10111},
                                        {"mnuFilePrintSummary", 10112},
                                        {"mnuFilePrintResults", 10113},
                                        {"mnuFileSummaryToFile", 10114},
                                        {"mnuFileResultsToFile", 10115},
                                        {"mnuFileExit", 10116},
                                        {"mnuSaveResultsDB", 10117},
                                        {"mnuView", 10121},
                                        {"mnuViewExtFeatures", 10122},
                                        {"mnuViewHideExt", 10123},
                                        {"mnuHelp", 10131},
                                        {"mnuVeskHelp", 10132},
                                        {"mnuHelpAbout", 10133}});
    return list;
}

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::framesBeforeFrameControl()
{
    static const auto list = fromPairs({{"fraStart", 10311},
                                        {"fraCustCntl", 10312},
                                        {"fraUserInfo", 10313},
                                        {"fraSoftkeys", 10314},
                                        {"fraMedia", 10315},
                                        {"fraSearchReport", 10316},
                                        {"fraReportType", 10317},
                                        {"fraSearchType", 10318},
                                        {"fraNormalSearch", 10319},
                                        {"fraAdvanceSearch", 10320},
                                        {"fraAdv_0", 10321},
                                        {"fraAdv_1", 10322},
                                        {"fraDefActions", 10323},
                                        {"fraDefTestPlans", 10324},
                                        {"fraSpecTestPlans", 10325},
                                        {"fraGlobTestPlans", 10326},
                                        {"fraConfTypes", 10327},
                                        {"fraConfPrinter", 10328},
                                        {"fraConfRunCond", 10329},
                                        {"fraConfPhoneModels", 10330},
                                        {"fraConfInstCont", 10331},
                                        {"fraConfResultsInfo", 10332},
                                        {"fraConfDatabaseCont", 10333},
                                        {"fraMergeDB", 10334},
                                        {"fraConfTabsSel", 10335}});
    return list;
}

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::framesAfterFrameControl()
{
    static const auto list = fromPairs({{"fraConfFailureCodes", 10337},
                                        {"fraDBUtils", 10338},
                                        {"fraSpecs", 10341},
                                        {"fraParms", 10342},
                                        {"fraGlobals", 10343}});
    return list;
}

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::buttons()
{
    // cmdView starts with the caption of the customer view; the run tab
    // switches it to 10442 while the results show.
    static const auto list = fromPairs({{"cmdStartTest", 10411},        {"cmdAbortTest", 10412},
                                        {"cmdViewMedia", 10413},        {"cmdClearCustInfo", 10414},
                                        {"cmdMediaReturn", 10415},      {"cmdPreview", 10416},
                                        {"cmdClearAll", 10417},         {"cmdDefManNew", 10418},
                                        {"cmdDefManCopy", 10419},       {"cmdDefManDel", 10420},
                                        {"cmdDefManTemp", 10421},       {"cmdConfAddPathName", 10422},
                                        {"cmdConfCopyPathName", 10423}, {"cmdConfDelPathName", 10424},
                                        {"cmdSource", 10425},           {"cmdRepairDB", 10426},
                                        {"cmdMergeDB", 10427},          {"cmdConfChgPswd", 10428},
                                        {"cmdSaveFailureCodes", 10429}, {"cmdCopyResultsDB", 10430},
                                        {"cmdClearResultDB", 10431},    {"cmdView", 10441}});
    return list;
}

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::labels()
{
    static const auto list = [] {
        QList<Caption> l{{QStringLiteral("lblRunTestPlans"), 10511}};
        addArray(l, QStringLiteral("lblCustInfo"), 0, 15, 10521);
        addArray(l, QStringLiteral("lblReport"), 0, 19, 10541);
        addArray(l, QStringLiteral("lblAdv"), 0, 3, 10571);
        l += fromPairs({{"lblDefCurrPlan", 10581},
                        {"lblPlanAvailTests", 10582},
                        {"lblDefTestSteps", 10583},
                        {"lblSpecCurrPlan", 10591},
                        {"lblSpecTestSteps", 10592},
                        {"lblNoSpecs", 10593},
                        {"lblNoParms", 10594},
                        {"lblGblCurrPlan", 10601},
                        {"lblNoGlobals", 10602}});
        return l;
    }();
    return list;
}

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::moreLabels()
{
    static const auto list = [] {
        // lblConfOmbusPort starts as the bus port's label; the configuration
        // tab swaps in 10642 for the serial links.
        auto l = fromPairs({{"lblConfPrinter", 10621},
                            {"lblConfDataColl", 10622},
                            {"lblConfSaveMax", 10623},
                            {"lblConfPathLoss_0", 10624},
                            {"lblConfInstAddr", 10625},
                            {"lblConfSerBaud", 10626},
                            {"lblConfSerFlow", 10627},
                            {"lblResultTitles", 10628},
                            {"lblResultInfo", 10629},
                            {"lblFileType", 10630},
                            {"lblConfOmbusPort", 10641}});
        addArray(l, QStringLiteral("lblTabItems"), 0, 5, 10651);
        l.append({QStringLiteral("lblFailureCodes"), 10691});
        return l;
    }();
    return list;
}

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::optionsAndChecks()
{
    static const auto list = [] {
        auto l = fromPairs({{"optReportType_1", 10901},
                            {"optReportType_2", 10902},
                            {"optSearchType_1", 10903},
                            {"optSearchType_2", 10904},
                            {"chkConfPrintResults", 10905},
                            {"chkConfPrintSummary", 10906},
                            {"chkConfKeepAborted", 10907},
                            {"chkConfSingleStep", 10908},
                            {"chkConfStopOnFail", 10909},
                            {"chkShowPassFailScr", 10910},
                            {"optContSerial", 10911},
                            {"optContOmbus", 10912},
                            {"chkConfOmbusDebug", 10913},
                            {"chkDoNotShowMeasuredValue", 10914},
                            {"chkDoNotShowLimits", 10915},
                            {"optContPlinket", 10916},
                            {"chkEnableMaxButton", 10917}});
        addArray(l, QStringLiteral("chkConfViewFeature"), 0, 14, 10921);
        return l;
    }();
    return list;
}

const QList<CatalogueCaptions::Caption> &CatalogueCaptions::toolTips()
{
    static const auto list = fromPairs(
        {{"cmdStartTest", 12101},       {"cmdViewMedia", 12102},       {"cmdView", 12103},
         {"cmdClearCustInfo", 12104},   {"cmdAbortTest", 12105},       {"cmdPreview", 12106},
         {"cmdClearAll", 12107},        {"cmdDefManNew", 12108},       {"cmdDefManCopy", 12109},
         {"cmdDefManDel", 12110},       {"cmdDefManTemp", 12111},      {"cmdDefStepAdd", 12112},
         {"cmdDefStepRemove", 12113},   {"cmdDefStopInst", 12114},     {"cmdSource", 12115},
         {"cmdMergeDB", 12116},         {"cmdConfAddPathName", 12117}, {"cmdConfCopyPathName", 12118},
         {"cmdConfDelPathName", 12119}, {"cmdRepairDB", 12120},        {"txtSourceDB", 12121},
         {"txtFailureCodes", 12122},    {"cmbConfSerPort", 12123},     {"cmbConfInstAddr", 12126},
         {"cmbConfSerBaud", 12124},     {"cmbConfSerFlow", 12125},     {"chkConfOmbusDebug", 12127},
         {"dblstResults", 12128},       {"lstResultsInfo", 12129},     {"txtCustInfo_8", 12130}});
    return list;
}

const QList<CatalogueCaptions::GridColumns> &CatalogueCaptions::gridColumns()
{
    static const QList<GridColumns> list{{QStringLiteral("grdSpecs"), 10731, 3},
                                         {QStringLiteral("grdParms"), 10741, 2},
                                         {QStringLiteral("grdGlobals"), 10751, 2},
                                         {QStringLiteral("grdPathLoss"), 10761, 4},
                                         {QStringLiteral("grdPhones"), 10771, 2}};
    return list;
}

QStringList CatalogueCaptions::captionedControls()
{
    QStringList names;
    for (const auto *list : {&menus(), &framesBeforeFrameControl(), &framesAfterFrameControl(), &buttons(),
                             &labels(), &moreLabels(), &optionsAndChecks(), &toolTips()})
        for (const Caption &caption : *list)
            if (!names.contains(caption.control))
                names.append(caption.control);
    return names;
}

QStringList CatalogueCaptions::frameControlLabels(const QString &testApp, const CatalogueText &catalogue)
{
    int count = 0;
    int base = 0;
    if (testApp == QLatin1String("CDMA")) {
        count = 4;
        base = 10660;
    } else if (testApp == QLatin1String("GSM")) {
        count = 2;
        base = 10670;
    } else if (testApp == QLatin1String("TDMA")) {
        count = 5;
        base = 10680;
    }
    QStringList lables(7);
    for (int i = 1; i <= count; ++i)
        lables[i] = catalogue(base + i);
    return lables;
}

QStringList CatalogueCaptions::stateNames(const CatalogueText &catalogue)
{
    const int count = catalogue(StateCount).trimmed().toInt();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(catalogue(FirstState + i));
    return names;
}

QList<CatalogueCaptions::ExportFormat> CatalogueCaptions::exportFormats(const CatalogueText &catalogue)
{
    return ExportTypes::exportList(catalogue);
}

int CatalogueCaptions::exportSelection(const QList<ExportFormat> &formats, std::optional<int> savedCode,
                                       const CatalogueText &catalogue)
{
    std::optional<int> code = savedCode;
    if (!code) {
        // The catalogue's default counts the twenty slots, not the list shown.
        bool ok = false;
        const int slot = catalogue(DefaultExportPosition).trimmed().toInt(&ok);
        if (ok)
            code = ExportTypes::codeOfSlot(slot);
    }
    for (int i = 0; code && i < formats.size(); ++i)
        if (formats[i].code == *code)
            return i;
    return -1;
}

const QStringList &CatalogueCaptions::lastNameControls()
{
    static const QStringList list{QStringLiteral("lblCustInfo_2"), QStringLiteral("txtCustInfo_2"),
                                  QStringLiteral("lblReport_2"), QStringLiteral("cmbQueryInfo_2")};
    return list;
}

QList<CatalogueCaptions::FontRule> CatalogueCaptions::languageFontRules(const QString &family)
{
    QList<FontRule> rules;
    const auto add = [&](const QString &name) { rules.append({name, family, 9.0}); };
    const auto addAll = [&](const QList<Caption> &list) {
        for (const Caption &caption : list)
            add(caption.control);
    };
    const auto addArrayOf = [&](const QString &name, int first, int last) {
        for (int i = first; i <= last; ++i)
            add(indexed(name, i));
    };
    add(QStringLiteral("frmVeskExec"));
    add(QStringLiteral("tabExecTabs"));
    addAll(framesBeforeFrameControl());
    addAll(framesAfterFrameControl());
    addAll(buttons());
    addArrayOf(QStringLiteral("cmdSoftkeys"), 1, 6);
    addAll(labels());
    addAll(moreLabels());
    for (const char *name :
         {"lstMedia", "lvwResults", "grdSpecs", "grdParms", "grdGlobals", "grdPhones", "grdPathLoss"})
        add(QString::fromLatin1(name));
    addAll(optionsAndChecks());
    addArrayOf(QStringLiteral("txtCustInfo"), 1, 10);
    addArrayOf(QStringLiteral("cmbCustInfo"), 1, 2);
    addArrayOf(QStringLiteral("mebCustInfo"), 1, 2);
    addArrayOf(QStringLiteral("cmbQueryInfo"), 1, 17);
    for (const char *name :
         {"mebQueryInfo_1",      "txtConfSaveMax",   "cmbFileType",      "txtMessage",
          "txtTestTextMessages", "txtAdvSearch",     "txtSourceDB",      "txtFailureCodes",
          "lstCondTable",        "lstConstraints",   "lstResultsTable",  "lstQueryExample",
          "lstPlanAvailTests",   "lstDefTestSteps",  "lstSpecTestSteps", "lstConfigs",
          "lstResultsInfo",      "cmbRunTestPlans",  "cmbPlnTestPlans",  "cmbSpecTestPlans",
          "cmbGblTestPlans",     "cmbConfInstAddr",  "cmbConfSerPort",   "cmbConfSerBaud",
          "cmbConfSerFlow",      "cmbConfPathNames", "dblstResults",     "stbStatus"})
        add(QString::fromLatin1(name));

    // The exceptions: the run buttons stand out, the feature boxes are small,
    // the media text keeps the system face, and the lists keep their own face.
    static const QStringList sizeOnly{QStringLiteral("lstMedia"),        QStringLiteral("lvwResults"),
                                      QStringLiteral("lstCondTable"),    QStringLiteral("lstConstraints"),
                                      QStringLiteral("lstResultsTable"), QStringLiteral("lstQueryExample")};
    for (FontRule &rule : rules) {
        if (rule.control == QLatin1String("cmdStartTest") || rule.control == QLatin1String("cmdAbortTest"))
            rule.pointSize = 12.0;
        else if (rule.control.startsWith(QLatin1String("chkConfViewFeature_")))
            rule.pointSize = 8.5;
        else if (rule.control == QLatin1String("txtTestTextMessages"))
            rule.family = QStringLiteral("System");
        else if (sizeOnly.contains(rule.control))
            rule.family.clear();
    }
    return rules;
}

} // namespace vesk
