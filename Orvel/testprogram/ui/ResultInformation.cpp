#include "ResultInformation.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/run/VeskUtils.h"
#include "common/AppError.h"

namespace vesk {

namespace {
constexpr int NothingStored = 13293;
} // namespace

ResultInformation::ResultInformation(Database &resultsInfoDb, CatalogueText catalogue)
    : m_db(resultsInfoDb), m_catalogue(std::move(catalogue))
{
}

QString ResultInformation::GetResultCustomerInfo(const QString &title)
{
    try {
        // The title is a bound value, so a quote in it is just a character.
        const QVariant info =
            m_db.scalar(QStringLiteral("SELECT \"Customer Information\" FROM \"Results Info\" "
                                       "WHERE \"Test Title\" = ? ORDER BY rowid LIMIT 1"),
                        {title.trimmed()});
        if (!info.isNull())
            return info.toString();
    } catch (const AppError &) {
    }
    return m_catalogue(NothingStored);
}

bool ResultInformation::lvwResults_ItemClick(const QString &lineText, bool resultsInfoAllowed,
                                             bool startButtonVisible, const Show &show)
{
    if (!resultsInfoAllowed || !startButtonVisible)
        return false;
    try {
        show(lineText, GetResultCustomerInfo(VeskUtils::TextBeforeAt(lineText)));
    } catch (const AppError &) {
        return false;
    }
    return true;
}

} // namespace vesk
