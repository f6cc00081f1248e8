#include "GenericFailRecord.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "common/Dialogs.h"
#include "common/NumberText.h"

#include <algorithm>

namespace vesk {

namespace {
constexpr int ErrorTitle = 13512;
constexpr int FieldsMissing = 13513;
constexpr int RepairOrderLine = 13514;
constexpr int NoCodeChosen = 13515;
constexpr int IntermittentLine = 13516;
constexpr int SerialNumberLine = 13517;
constexpr int DateCodeLine = 13518;
// What the stored serial number carries after the digits.
const QString EsnSuffix = QStringLiteral(" HEX");
} // namespace

GenericFailRecord::GenericFailRecord(GenericFailRunState state, Dialogs &dialogs, CatalogueText catalogue)
    : m_state(std::move(state)), m_dialogs(dialogs), m_catalogue(std::move(catalogue))
{
}

GenericFailRecord::FieldLimits GenericFailRecord::fieldLimits() const
{
    const auto afterWords = [this](int lineId) -> std::optional<int> {
        const std::optional<int> titleWidth = m_state.codeRoom.description;
        if (!titleWidth)
            return std::nullopt;
        return std::max(0, *titleWidth - int(m_catalogue(lineId).size()));
    };
    FieldLimits limits;
    limits.phoneESN = DefPublics::PhoneEsnWidth - int(EsnSuffix.size());
    if (const std::optional<int> line = afterWords(SerialNumberLine))
        limits.phoneESN = std::min(limits.phoneESN, *line);
    limits.manufDateCode = afterWords(DateCodeLine);
    limits.repairOrderNo = afterWords(RepairOrderLine);
    return limits;
}

QStringList GenericFailRecord::codeEntries(const QString &failureCodesText)
{
    if (failureCodesText.isEmpty())
        return {};
    return failureCodesText.split(u'\n');
}

bool GenericFailRecord::keepsCode(const QString &codeEntry)
{
    if (m_state.codeRoom.keeps(FailureCodes::entry(codeEntry)))
        return true;
    m_dialogs.messageBox(QStringLiteral("The failure code '%1' can not be recorded: a test result line would "
                                        "not keep it whole. %2 Correct it on the Failure Codes page of the "
                                        "Configuration tab.")
                             .arg(codeEntry, m_state.codeRoom.limits()),
                         m_catalogue(ErrorTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return false;
}

bool GenericFailRecord::Done(const Entry &entry)
{
    // Blanks count as filled: "None" is what an unused field should say.
    if (entry.phoneESN.isEmpty() || entry.manufDateCode.isEmpty() || entry.repairOrderNo.isEmpty()) {
        m_dialogs.messageBox(m_catalogue(FieldsMissing), m_catalogue(ErrorTitle), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Critical);
        return false;
    }
    if (entry.selectedCodes.isEmpty()) {
        m_dialogs.messageBox(m_catalogue(NoCodeChosen), m_catalogue(ErrorTitle), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Critical);
        return false;
    }
    if (!std::all_of(entry.selectedCodes.cbegin(), entry.selectedCodes.cend(),
                     [this](const QString &code) { return keepsCode(code); }))
        return false;

    if (entry.intermittent)
        m_state.addResultLine(m_catalogue(IntermittentLine));
    m_state.addResultLine(m_catalogue(SerialNumberLine) + entry.phoneESN);
    m_state.PhoneESN = FixedText(entry.phoneESN.trimmed() + EsnSuffix, DefPublics::PhoneEsnWidth);
    m_state.addResultLine(m_catalogue(DateCodeLine) + entry.manufDateCode);
    m_state.addResultLine(m_catalogue(RepairOrderLine) + entry.repairOrderNo);
    for (const QString &code : entry.selectedCodes) {
        const FailureCodes::Entry chosen = FailureCodes::entry(code);
        m_state.addFailureCodeLine(chosen.description, chosen.code);
    }

    // One failure for the whole record, however many codes it names.
    ++m_state.FailCount;
    m_state.showFailedTitle(QStringLiteral("Failed=") + num::Str(qint64(m_state.FailCount)));
    return true;
}

void GenericFailRecord::Cancel() { m_state.StopRequested = VbTrue; }

} // namespace vesk
