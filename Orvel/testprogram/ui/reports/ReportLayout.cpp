#include "ReportLayout.h"

#include "common/AppError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vesk {

namespace {

[[noreturn]] void refuse(const QString &source, const QString &why)
{
    throw AppError(0, QStringLiteral("The report layout %1 cannot be used: %2.").arg(source, why),
                   QStringLiteral("Reports"));
}

QList<ReportLayout::Column> readColumns(const QJsonValue &value, ReportFields::Table table,
                                        const QString &source)
{
    QList<ReportLayout::Column> columns;
    if (value.isUndefined())
        return columns;
    if (!value.isArray())
        refuse(source, QStringLiteral("a column list is not a list"));
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject object = entry.toObject();
        const QString name = object.value(QLatin1String("field")).toString();
        const auto field = ReportFields::find(table, name);
        if (!field)
            refuse(source, QStringLiteral("it names an unknown column '%1'").arg(name));
        const int width = object.value(QLatin1String("width")).toInt(10);
        if (width < 1 || width > 255)
            refuse(source, QStringLiteral("the column '%1' has a width outside 1 to 255").arg(name));
        columns << ReportLayout::Column{*field, object.value(QLatin1String("heading")).toString(name), width};
    }
    return columns;
}

} // namespace

ReportLayout ReportLayout::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, file.errorString());
    return parse(file.readAll(), path);
}

ReportLayout ReportLayout::parse(const QByteArray &json, const QString &source)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(source, error.errorString());
    if (!document.isObject())
        refuse(source, QStringLiteral("it is not a JSON object"));
    const QJsonObject root = document.object();

    ReportLayout layout;
    layout.title = root.value(QLatin1String("title")).toString();
    const QString kind = root.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("summary"))
        layout.kind = Kind::Summary;
    else if (kind == QLatin1String("results"))
        layout.kind = Kind::Results;
    else
        refuse(source, QStringLiteral("its kind '%1' is neither summary nor results").arg(kind));

    const auto lineTable =
        layout.kind == Kind::Summary ? ReportFields::Table::Summary : ReportFields::Table::TestResults;
    if (layout.kind == Kind::Results)
        layout.header =
            readColumns(root.value(QLatin1String("header")), ReportFields::Table::Summary, source);
    layout.columns = readColumns(root.value(QLatin1String("columns")), lineTable, source);
    if (layout.columns.isEmpty())
        refuse(source, QStringLiteral("it has no columns"));
    return layout;
}

} // namespace vesk
