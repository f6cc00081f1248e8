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
        // A run titles its results by the information's Test Title, a
        // demonstration run by the test's own name, its Code Test Title: the
        // row of either name serves, the Test Title's first. The title is a
        // bound value, so a quote in it is just a character.
        const QString key = title.trimmed();
        const QVariant info =
            m_db.scalar(QStringLiteral("SELECT \"Customer Information\" FROM \"Results Info\" "
                                       "WHERE \"Test Title\" = ? OR \"Code Test Title\" = ? "
                                       "ORDER BY \"Test Title\" IS NOT ?, rowid LIMIT 1"),
                        {key, key, key});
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
