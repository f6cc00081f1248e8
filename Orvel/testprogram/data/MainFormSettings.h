#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vesk {

class SettingsStore;

// What the main window keeps from one run of the program to the next, with
// each value's default: the section "Exec" of the machine store (paths, plan,
// customer fields, link choice, feature boxes, options, report histories) and
// of the per-user store (store and operator names, window positions). The
// window reads it once at start-up and writes it before each run, after the
// password changes and at shut-down; mapping the values to and from the
// controls is the window's business.
//
// Value forms: check boxes hold 0 clear, 1 ticked, 2 grey; list positions
// count from 0; window positions and sizes are in twips; the window state is
// 0 normal, 1 minimised, 2 maximised.
struct MainFormSettings {
    static constexpr int FeatureBoxCount = 15;
    static constexpr int QueryFieldCount = 17;
    // The state query field: its list comes from the catalogue after loading,
    // so it is read like the others but never written.
    static constexpr int StateQueryField = 6;
    // The frame's place and size in twips, also written whenever the window
    // is minimised or maximised at saving.
    static constexpr float DefaultFormLeft = 12;
    static constexpr float DefaultFormTop = 72;
    static constexpr float DefaultFormWidth = 11505;
    static constexpr float DefaultFormHeight = 7275;

    // The values that come from the catalogue and the test-application frame.
    struct Context {
        // The phone fields' text with no digits, and the mask they take.
        QString emptyPhoneText;
        QString phoneMask;
        // The frame's RegistryDefaults: the four channel values joined by ",".
        QString testToVeskDefault;
    };

    // Machine store.
    QString CurrentTestPlan;
    QString ResultPath;
    QString AppDataPath;
    QString PathDataPath;
    QString ResultInfoDataPath;
    QString FailureCodesDataPath;
    QString CustFirstName;
    QString CustLastName;
    // A stored phone text that does not fit the mask loads as the empty text.
    QString PhoneNum;
    QString AltPhoneNum;
    QString PhoneModel;
    QString Addr1;
    QString Addr2;
    QString City;
    // The customer's state as chosen or typed ("" for none). Stored as a list
    // text of that one item: the state list itself comes from the catalogue
    // at every start, so only the choice is worth keeping. An older file's
    // list of several states records no choice and reads as none.
    QString State;
    QString Zip;
    QString Extension;
    QString Comments;
    bool ContOmbus = false;
    bool ContSerial = true;
    bool ContPlinket = false;
    qint16 OmbusDebug = 0;
    qint16 InstAddr = 15;
    qint16 OmbusPort = 0;
    // The serial port's position in the port list (from 0, as long as the
    // list is) and the device it stood for when saved (empty: a position
    // without a device of the machine), so that a moved device is noticed.
    qint16 SerPort = 0;
    QString SerPortDevice;
    qint16 SerBaud = 3;
    qint16 SerFlow = 2;
    std::array<qint16, FeatureBoxCount> Extended{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    qint16 KeepAborted = 0;
    qint16 PrintResults = 0;
    qint16 PrintSummary = 0;
    qint16 SingleStep = 0;
    qint16 StopOnFail = 0;
    qint16 ShowPassFail = 0;
    qint16 ShowMeasValue = 0;
    qint16 ShowLimits = 0;
    qint16 EnableMaxButton = 0;
    // The extended-features password's hash (PasswordStore); empty when none is set.
    QString PassWordHash;
    bool ReportType1 = true;
    bool SearchType1 = true;
    bool ReportType2 = false;
    bool SearchType2 = false;
    // Query[i - 1] holds the history items of query field i.
    std::array<QStringList, QueryFieldCount> Query;
    QString SearchPhoneNum;
    // The frame's four channel values joined by ",".
    QString TestToVesk;
    // The report export format by its file-type code (the ItemData of the
    // export list), so a change in the catalogue's list cannot turn a saved
    // choice into another format. None: nothing saved, the catalogue's
    // default position applies.
    std::optional<qint16> FileFormat;
    // Whether the station runs without a test set. Only an administrator
    // turns it off, by "DemoMode=False" in the machine store; the program
    // reads it and never writes it.
    bool DemoMode = true;

    // Per-user store.
    QString Store;
    QString Operator;
    float FormLeft = DefaultFormLeft;
    float FormTop = DefaultFormTop;
    float FormWidth = DefaultFormWidth;
    float FormHeight = DefaultFormHeight;
    qint16 WindowState = 0;
    float InfoTop = 0;
    float InfoLeft = 0;

    // Every value at its default (phone texts and channel values from the
    // context).
    static MainFormSettings defaults(const Context &context);

    // Reads every value; a missing one (or an empty one in the machine store)
    // takes its default, and one that cannot be used takes its default with a
    // warning line.
    static MainFormSettings load(const SettingsStore &store, const Context &context);

    // Writes every value and puts the files on disk; false when they could not
    // be written (store.lastProblem() says why). Texts are trimmed except the
    // store and operator names and the password; a window that is not in the
    // normal state writes the default position and size.
    [[nodiscard]] bool save(SettingsStore &store) const;

    // A combo's items as one text: "~" then each trimmed item followed by
    // "~" ("~" alone for none).
    static QString JoinList(const QStringList &items);
    // The items of such a text (an empty item where two "~" follow each
    // other); none when the text does not begin and end with "~".
    static std::optional<QStringList> SplitList(const QString &text);
};

} // namespace vesk
