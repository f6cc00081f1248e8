#pragma once

#include <QHash>
#include <QString>
#include <optional>

class QSettings;

namespace vesk {

// No GPIB card driver exists on this platform, so a GPIB resource stands for
// an instrument that takes raw SCPI on a TCP port: the test-set simulator, or
// an instrument reached through a network gateway. This map says where each
// GPIB resource lives; every resource without an entry of its own goes to the
// default endpoint (the simulator on this machine unless configured).
class GpibAddressMap {
public:
    struct Endpoint {
        QString host;
        quint16 port = 0;
        bool operator==(const Endpoint &) const = default;
    };

    static constexpr quint16 DefaultPort = 5025; // the usual raw SCPI socket port
    static inline const QString DefaultHost = QStringLiteral("127.0.0.1");

    GpibAddressMap();

    void setDefaultEndpoint(const Endpoint &endpoint);
    Endpoint defaultEndpoint() const { return m_default; }
    void setEndpoint(int board, int address, const Endpoint &endpoint);
    Endpoint endpointFor(int board, int address) const;

    // Reads the group "Visa": "GpibDefault" = "host:port" and, per resource,
    // "GPIB<board>_<address>" = "host:port". A value that cannot be read, and
    // a key of neither form, is skipped with a warning, so the default stays
    // in force.
    static GpibAddressMap fromSettings(QSettings &settings);

    // "host:port" with a port of 1 to 65535, or nothing.
    static std::optional<Endpoint> parseEndpoint(const QString &text);

private:
    Endpoint m_default;
    QHash<QString, Endpoint> m_byResource;
};

} // namespace vesk
