#include "ResultColumns.h"

#include <array>

namespace vesk {

namespace {

constexpr std::array<const char *, ResultColumns::Count> Names = {
    "ID", "RunID", "Title", "Measured", "LowerLimit", "UpperLimit", "Pass", "TitleType"};

} // namespace

QString ResultColumns::name(Column column) { return QLatin1String(Names.at(column)); }

const QStringList &ResultColumns::written()
{
    static const QStringList columns = [] {
        QStringList list;
        for (int column = RunID; column < Count; ++column)
            list << name(Column(column));
        return list;
    }();
    return columns;
}

std::optional<ResultColumns::Column> ResultColumns::column(const QString &name)
{
    for (int column = 0; column < Count; ++column) {
        if (name == QLatin1String(Names.at(column)))
            return Column(column);
    }
    return std::nullopt;
}

} // namespace vesk
