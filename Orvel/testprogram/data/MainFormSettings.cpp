#include "MainFormSettings.h"

#include "PasswordStore.h"
#include "PhoneText.h"
#include "SettingsStore.h"

#include <limits>

namespace vesk {

namespace {

using M = MainFormSettings;
using Scope = SettingsStore::Scope;

const QString Exec = QStringLiteral("Exec");

template <typename T>
struct Key {
    const char *name;
    T M::*member;
};

// Texts of the machine store, saved trimmed.
const Key<QString> trimmedTexts[] = {
    {"CurrentTestPlan", &M::CurrentTestPlan},
    {"ResultPath", &M::ResultPath},
    {"AppDataPath", &M::AppDataPath},
    {"PathDataPath", &M::PathDataPath},
    {"ResultInfoDataPath", &M::ResultInfoDataPath},
    {"FailureCodesDataPath", &M::FailureCodesDataPath},
    {"CustFirstName", &M::CustFirstName},
    {"CustLastName", &M::CustLastName},
    {"PhoneModel", &M::PhoneModel},
    {"Addr1", &M::Addr1},
    {"Addr2", &M::Addr2},
    {"City", &M::City},
    {"Zip", &M::Zip},
    {"Extension", &M::Extension},
    {"Comments", &M::Comments},
};

// The three masked phone fields, saved trimmed.
const Key<QString> phoneTexts[] = {
    {"PhoneNum", &M::PhoneNum},
    {"AltPhoneNum", &M::AltPhoneNum},
    {"SearchPhoneNum", &M::SearchPhoneNum},
};

const Key<bool> options[] = {
    {"ContOmbus", &M::ContOmbus},     {"ContSerial", &M::ContSerial},   {"ContPlinket", &M::ContPlinket},
    {"ReportType1", &M::ReportType1}, {"SearchType1", &M::SearchType1}, {"ReportType2", &M::ReportType2},
    {"SearchType2", &M::SearchType2},
};

// Check boxes: 0 clear, 1 ticked, 2 grey.
const Key<qint16> checkBoxes[] = {
    {"OmbusDebug", &M::OmbusDebug},     {"KeepAborted", &M::KeepAborted},
    {"PrintResults", &M::PrintResults}, {"PrintSummary", &M::PrintSummary},
    {"SingleStep", &M::SingleStep},     {"StopOnFail", &M::StopOnFail},
    {"ShowPassFail", &M::ShowPassFail}, {"ShowMeasValue", &M::ShowMeasValue},
    {"ShowLimits", &M::ShowLimits},     {"EnableMaxButton", &M::EnableMaxButton},
};

// Positions in the link combos' lists: 33 bus addresses (-1 to 31), bus
// cards 0 to 5, four baud rates, four flow controls, and the serial ports,
// a list as long as the machine's ports (at least 5), which the window checks.
struct ListKey {
    const char *name;
    qint16 M::*member;
    qint16 entries;
};
const ListKey listPositions[] = {
    {"InstAddr", &M::InstAddr, 33},
    {"OmbusPort", &M::OmbusPort, 6},
    {"SerPort", &M::SerPort, std::numeric_limits<qint16>::max()},
    {"SerBaud", &M::SerBaud, 4},
    {"SerFlow", &M::SerFlow, 4},
};

const Key<float> userSingles[] = {
    {"FormLeft", &M::FormLeft},     {"FormTop", &M::FormTop}, {"FormWidth", &M::FormWidth},
    {"FormHeight", &M::FormHeight}, {"InfoTop", &M::InfoTop}, {"InfoLeft", &M::InfoLeft},
};

QString extendedKey(int box) { return QStringLiteral("Extended%1").arg(box); }
QString queryKey(int field) { return QStringLiteral("Query%1").arg(field); }

constexpr QChar Tilde = u'~';

// A list text from the store, or no items (with a warning) when it is not one.
QStringList readList(const SettingsStore &store, const QString &key, bool trimFirst)
{
    QString text = store.GetAppSetting(Exec, key, QString(Tilde));
    if (trimFirst)
        text = text.trimmed();
    if (std::optional<QStringList> items = M::SplitList(text))
        return *items;
    SettingsStore::warnUnreadable(Exec, key, text, QStringLiteral("a list of items between \"~\""),
                                  QString(Tilde));
    return {};
}

// The frame takes four values separated by commas; a text with fewer would
// make it refuse the whole value.
bool holdsFourChannelValues(const QString &text) { return text.count(u',') >= 3; }

} // namespace

MainFormSettings MainFormSettings::defaults(const Context &context)
{
    MainFormSettings settings;
    for (const Key<QString> &phone : phoneTexts)
        settings.*phone.member = context.emptyPhoneText;
    settings.TestToVesk = context.testToVeskDefault;
    return settings;
}

MainFormSettings MainFormSettings::load(const SettingsStore &store, const Context &context)
{
    // Every value starts at its default, which each read falls back to.
    MainFormSettings s = defaults(context);

    for (const Key<QString> &text : trimmedTexts)
        s.*text.member = store.GetAppSetting(Exec, QLatin1String(text.name), s.*text.member);
    for (const Key<QString> &phone : phoneTexts) {
        const QString key = QLatin1String(phone.name);
        const QString text = store.GetAppSetting(Exec, key, context.emptyPhoneText);
        // A masked field would refuse a text that does not fit its mask (one
        // saved under another technology's mask, say).
        if (PhoneText::Fits(text, context.phoneMask))
            s.*phone.member = text;
        else
            SettingsStore::warnUnreadable(Exec, key, text,
                                          QStringLiteral("a text of the mask ") + context.phoneMask,
                                          context.emptyPhoneText);
    }
    if (const QStringList states = readList(store, QStringLiteral("State"), false); states.size() == 1)
        s.State = states.first();
    for (const Key<bool> &option : options)
        s.*option.member = store.boolean(Scope::Machine, Exec, QLatin1String(option.name), s.*option.member);
    for (const Key<qint16> &box : checkBoxes)
        s.*box.member = store.number(Scope::Machine, Exec, QLatin1String(box.name), s.*box.member, 0, 2);
    for (int i = 0; i < FeatureBoxCount; ++i)
        s.Extended[std::size_t(i)] =
            store.number(Scope::Machine, Exec, extendedKey(i), s.Extended[std::size_t(i)], 0, 2);
    for (const ListKey &list : listPositions)
        s.*list.member = store.number(Scope::Machine, Exec, QLatin1String(list.name), s.*list.member, 0,
                                      qint16(list.entries - 1));
    s.SerPortDevice = store.GetAppSetting(Exec, QStringLiteral("SerPortDevice"), QString()).trimmed();
    s.PassWordHash = store.GetAppSetting(Exec, QLatin1String(PasswordStore::PasswordKey), QString());
    for (int field = 1; field <= QueryFieldCount; ++field)
        s.Query[std::size_t(field - 1)] = readList(store, queryKey(field), true);

    const QString channels =
        store.GetAppSetting(Exec, QStringLiteral("TestToVesk"), context.testToVeskDefault);
    if (holdsFourChannelValues(channels))
        s.TestToVesk = channels;
    else
        SettingsStore::warnUnreadable(Exec, QStringLiteral("TestToVesk"), channels,
                                      QStringLiteral("four values separated by commas"),
                                      context.testToVeskDefault);

    const QString fileFormat = store.GetAppSetting(Exec, QStringLiteral("FileFormat"), QString());
    if (!fileFormat.isEmpty()) {
        bool ok = false;
        const int code = fileFormat.trimmed().toInt(&ok);
        if (ok && code >= 0 && code <= std::numeric_limits<qint16>::max())
            s.FileFormat = qint16(code);
        else
            SettingsStore::warnUnreadable(Exec, QStringLiteral("FileFormat"), fileFormat,
                                          QStringLiteral("an export format code"),
                                          QStringLiteral("the catalogue's default format"));
    }
    s.DemoMode = store.boolean(Scope::Machine, Exec, QStringLiteral("DemoMode"), s.DemoMode);

    s.Store = store.text(Scope::User, Exec, QStringLiteral("Store"), s.Store);
    s.Operator = store.text(Scope::User, Exec, QStringLiteral("Operator"), s.Operator);
    for (const Key<float> &single : userSingles)
        s.*single.member = store.single(Scope::User, Exec, QLatin1String(single.name), s.*single.member);
    s.WindowState = store.number(Scope::User, Exec, QStringLiteral("WindowState"), s.WindowState, 0, 2);
    return s;
}

bool MainFormSettings::save(SettingsStore &store) const
{
    for (const Key<QString> &text : trimmedTexts)
        store.SaveAppSetting(Exec, QLatin1String(text.name), (this->*text.member).trimmed());
    for (const Key<QString> &phone : phoneTexts)
        store.SaveAppSetting(Exec, QLatin1String(phone.name), (this->*phone.member).trimmed());
    store.SaveAppSetting(Exec, QStringLiteral("State"),
                         JoinList(State.trimmed().isEmpty() ? QStringList() : QStringList{State}));
    for (const Key<bool> &option : options)
        store.setBoolean(Scope::Machine, Exec, QLatin1String(option.name), this->*option.member);
    for (const Key<qint16> &box : checkBoxes)
        store.setNumber(Scope::Machine, Exec, QLatin1String(box.name), this->*box.member);
    for (int i = 0; i < FeatureBoxCount; ++i)
        store.setNumber(Scope::Machine, Exec, extendedKey(i), Extended[std::size_t(i)]);
    for (const ListKey &list : listPositions)
        store.setNumber(Scope::Machine, Exec, QLatin1String(list.name), this->*list.member);
    store.SaveAppSetting(Exec, QStringLiteral("SerPortDevice"), SerPortDevice.trimmed());
    store.SaveAppSetting(Exec, QStringLiteral("PassWordHash"), PassWordHash);
    for (int field = 1; field <= QueryFieldCount; ++field) {
        if (field != StateQueryField)
            store.SaveAppSetting(Exec, queryKey(field), JoinList(Query[std::size_t(field - 1)]));
    }
    store.SaveAppSetting(Exec, QStringLiteral("TestToVesk"), TestToVesk);
    if (FileFormat)
        store.setNumber(Scope::Machine, Exec, QStringLiteral("FileFormat"), *FileFormat);

    store.setText(Scope::User, Exec, QStringLiteral("Store"), Store);
    store.setText(Scope::User, Exec, QStringLiteral("Operator"), Operator);
    // A minimised or maximised window has no place of its own to keep.
    MainFormSettings placed = *this;
    if (WindowState != 0) {
        placed.FormLeft = DefaultFormLeft;
        placed.FormTop = DefaultFormTop;
        placed.FormWidth = DefaultFormWidth;
        placed.FormHeight = DefaultFormHeight;
    }
    for (const Key<float> &single : userSingles)
        store.setSingle(Scope::User, Exec, QLatin1String(single.name), placed.*single.member);
    store.setNumber(Scope::User, Exec, QStringLiteral("WindowState"), WindowState);
    return store.Flush();
}

QString MainFormSettings::JoinList(const QStringList &items)
{
    QString text(Tilde);
    for (const QString &item : items)
        text += item.trimmed() + Tilde;
    return text;
}

std::optional<QStringList> MainFormSettings::SplitList(const QString &text)
{
    if (!text.startsWith(Tilde) || !text.endsWith(Tilde))
        return std::nullopt;
    QStringList items = text.split(Tilde);
    // The split leaves an empty piece before the first "~" and after the last.
    items.removeFirst();
    items.removeLast();
    return items;
}

} // namespace vesk
