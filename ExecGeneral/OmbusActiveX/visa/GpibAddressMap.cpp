#include "GpibAddressMap.h"

#include <QRegularExpression>
#include <QSettings>
#include <QtDebug>

namespace vesk {

namespace {
QString resourceKey(int board, int address) { return QStringLiteral("GPIB%1_%2").arg(board).arg(address); }
} // namespace

GpibAddressMap::GpibAddressMap() : m_default{DefaultHost, DefaultPort} {}

void GpibAddressMap::setDefaultEndpoint(const Endpoint &endpoint) { m_default = endpoint; }

void GpibAddressMap::setEndpoint(int board, int address, const Endpoint &endpoint)
{
    m_byResource.insert(resourceKey(board, address), endpoint);
}

GpibAddressMap::Endpoint GpibAddressMap::endpointFor(int board, int address) const
{
    return m_byResource.value(resourceKey(board, address), m_default);
}

std::optional<GpibAddressMap::Endpoint> GpibAddressMap::parseEndpoint(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    const QString host = text.left(colon).trimmed();
    const QString portText = text.mid(colon + 1).trimmed();
    static const QRegularExpression hostForm(QStringLiteral("^[A-Za-z0-9._-]+$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
    if (!hostForm.match(host).hasMatch() || !digits.match(portText).hasMatch())
        return std::nullopt;
    const int port = portText.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return Endpoint{host, quint16(port)};
}

GpibAddressMap GpibAddressMap::fromSettings(QSettings &settings)
{
    GpibAddressMap map;
    settings.beginGroup(QStringLiteral("Visa"));
    static const QRegularExpression resourceForm(QStringLiteral("^GPIB(\\d{1,5})_(\\d{1,2})$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys) {
        const QString value = settings.value(key).toString();
        const auto endpoint = parseEndpoint(value);
        if (key.compare(QLatin1String("GpibDefault"), Qt::CaseInsensitive) == 0) {
            if (endpoint)
                map.setDefaultEndpoint(*endpoint);
            else
                qWarning("Visa/GpibDefault: \"%s\" is not host:port; using %s:%d", qUtf8Printable(value),
                         qUtf8Printable(map.m_default.host), map.m_default.port);
            continue;
        }
        const auto m = resourceForm.match(key);
        if (!m.hasMatch()) {
            // A mistyped name ("GPIB0-14") would leave its resource at the
            // default without a word.
            qWarning("Visa/%s: not a setting of this group (GpibDefault or GPIB<card>_<address>); ignored",
                     qUtf8Printable(key));
            continue;
        }
        if (!endpoint) {
            qWarning("Visa/%s: \"%s\" is not host:port; the default is used", qUtf8Printable(key),
                     qUtf8Printable(value));
            continue;
        }
        map.setEndpoint(m.captured(1).toInt(), m.captured(2).toInt(), *endpoint);
    }
    settings.endGroup();
    return map;
}

} // namespace vesk
