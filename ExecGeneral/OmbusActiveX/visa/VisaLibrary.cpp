#include "VisaLibrary.h"

#include "VisaResourceName.h"
#include "VisaTcpSession.h"

#include <vector>

namespace vesk {

VisaLibrary::VisaLibrary(GpibAddressMap addressMap) : m_addressMap(std::move(addressMap)) {}

VisaLibrary::~VisaLibrary()
{
    for (auto &[id, object] : m_objects)
        if (object.session)
            object.session->close();
}

ViSession VisaLibrary::add(Object object)
{
    // Never hand out VI_NULL, nor a number still in use after a wrap-around.
    while (m_next == VI_NULL || m_objects.count(m_next))
        ++m_next;
    const ViSession id = m_next++;
    m_objects.emplace(id, std::move(object));
    return id;
}

std::shared_ptr<VisaTcpSession> VisaLibrary::instrument(ViSession session) const
{
    const auto it = m_objects.find(session);
    if (it == m_objects.end() || it->second.kind != Kind::Instrument)
        return nullptr;
    return it->second.session;
}

std::optional<GpibAddressMap::Endpoint> VisaLibrary::endpointOf(const QString &resource) const
{
    const auto name = VisaResourceName::parse(resource);
    if (!name)
        return std::nullopt;
    if (name->kind == VisaResourceName::Kind::GpibInstrument)
        return m_addressMap.endpointFor(name->board, name->address);
    return GpibAddressMap::Endpoint{name->host, name->port};
}

ViStatus VisaLibrary::openDefaultRM(ViSession &resourceManager)
{
    resourceManager = add(Object{Kind::ResourceManager, VI_NULL, nullptr, {}});
    return VI_SUCCESS;
}

ViStatus VisaLibrary::open(ViSession resourceManager, const QString &resource, ViSession &session)
{
    session = VI_NULL;
    const auto rm = m_objects.find(resourceManager);
    if (rm == m_objects.end() || rm->second.kind != Kind::ResourceManager)
        return VI_ERROR_INV_OBJECT;
    const auto endpoint = endpointOf(resource);
    if (!endpoint)
        return VI_ERROR_INV_RSRC_NAME;

    auto tcp = std::make_shared<VisaTcpSession>();
    tcp->abortCheck = rm->second.abortCheck;
    const ViStatus status = tcp->connectTo(endpoint->host, endpoint->port);
    if (visaFailed(status))
        return status;
    session = add(Object{Kind::Instrument, resourceManager, std::move(tcp), {}});
    return VI_SUCCESS;
}

ViStatus VisaLibrary::close(ViObject object)
{
    const auto it = m_objects.find(object);
    if (it == m_objects.end())
        return VI_ERROR_INV_OBJECT;
    // Whatever the object owns goes with it (a manager's sessions, a session's
    // event contexts), depth first.
    std::vector<ViSession> owned;
    for (const auto &[id, child] : m_objects)
        if (child.owner == object)
            owned.push_back(id);
    for (const ViSession id : owned)
        close(id);
    const auto self = m_objects.find(object);
    if (self->second.session)
        self->second.session->close();
    m_objects.erase(self);
    return VI_SUCCESS;
}

ViStatus VisaLibrary::setAttribute(ViSession session, ViAttr attribute, quint64 value)
{
    const auto tcp = instrument(session);
    if (!tcp)
        return VI_ERROR_INV_OBJECT;
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        if (value > 0xFFFFFFFFu)
            return VI_ERROR_NSUP_ATTR_STATE;
        tcp->timeoutMs = ViUInt32(value);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        if (value > 0xFF)
            return VI_ERROR_NSUP_ATTR_STATE;
        tcp->termChar = char(value);
        return VI_SUCCESS;
    default: return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus VisaLibrary::getAttribute(ViSession session, ViAttr attribute, quint64 &value)
{
    value = 0;
    const auto tcp = instrument(session);
    if (!tcp)
        return VI_ERROR_INV_OBJECT;
    switch (attribute) {
    case VI_ATTR_TMO_VALUE: value = tcp->timeoutMs; return VI_SUCCESS;
    case VI_ATTR_TERMCHAR: value = quint8(tcp->termChar); return VI_SUCCESS;
    default: return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus VisaLibrary::setAbortCheck(ViSession session, AbortCheck check)
{
    const auto it = m_objects.find(session);
    if (it == m_objects.end() || it->second.kind != Kind::ResourceManager)
        return VI_ERROR_INV_OBJECT;
    it->second.abortCheck = std::move(check);
    return VI_SUCCESS;
}

ViStatus VisaLibrary::clear(ViSession session)
{
    const auto tcp = instrument(session);
    return tcp ? tcp->clear() : VI_ERROR_INV_OBJECT;
}

ViStatus VisaLibrary::write(ViSession session, const QByteArray &data, ViUInt32 *written)
{
    if (written)
        *written = 0;
    const auto tcp = instrument(session);
    return tcp ? tcp->write(data, written) : VI_ERROR_INV_OBJECT;
}

ViStatus VisaLibrary::read(ViSession session, qsizetype maxCount, QByteArray &data)
{
    data.clear();
    const auto tcp = instrument(session);
    return tcp ? tcp->read(maxCount, data) : VI_ERROR_INV_OBJECT;
}

ViStatus VisaLibrary::readSTB(ViSession session, ViUInt16 &statusByte)
{
    statusByte = 0;
    const auto tcp = instrument(session);
    return tcp ? tcp->readStatusByte(statusByte) : VI_ERROR_INV_OBJECT;
}

ViStatus VisaLibrary::switchServiceRequests(ViSession session, ViEventType type, ViUInt16 mechanism, bool on)
{
    const auto tcp = instrument(session);
    if (!tcp)
        return VI_ERROR_INV_OBJECT;
    if (type != VI_EVENT_SERVICE_REQ)
        return VI_ERROR_INV_EVENT;
    if (mechanism != VI_QUEUE)
        return VI_ERROR_INV_MECH;
    if (tcp->serviceRequestsEnabled == on)
        return on ? VI_SUCCESS_EVENT_EN : VI_SUCCESS_EVENT_DIS;
    tcp->serviceRequestsEnabled = on;
    return VI_SUCCESS;
}

ViStatus VisaLibrary::enableEvent(ViSession session, ViEventType type, ViUInt16 mechanism)
{
    return switchServiceRequests(session, type, mechanism, true);
}

ViStatus VisaLibrary::disableEvent(ViSession session, ViEventType type, ViUInt16 mechanism)
{
    return switchServiceRequests(session, type, mechanism, false);
}

ViStatus VisaLibrary::waitOnEvent(ViSession session, ViEventType type, ViUInt32 timeoutMs,
                                  ViEventType *outType, ViEvent *outContext)
{
    if (outType)
        *outType = 0;
    if (outContext)
        *outContext = VI_NULL;
    const auto tcp = instrument(session);
    if (!tcp)
        return VI_ERROR_INV_OBJECT;
    if (type != VI_EVENT_SERVICE_REQ)
        return VI_ERROR_INV_EVENT;
    const ViStatus status = tcp->waitForServiceRequest(timeoutMs);
    if (visaFailed(status))
        return status;
    const ViEvent context = add(Object{Kind::Event, session, nullptr, {}});
    if (outType)
        *outType = VI_EVENT_SERVICE_REQ;
    if (outContext)
        *outContext = context;
    else
        close(context); // nobody could ever close it
    return status;
}

ViStatus VisaLibrary::statusDesc(ViObject, ViStatus status, QString &description) const
{
    description = describe(status);
    return VI_SUCCESS;
}

QString VisaLibrary::describe(ViStatus status)
{
    switch (status) {
    case VI_SUCCESS: return QStringLiteral("VI_SUCCESS: Operation completed successfully.");
    case VI_SUCCESS_EVENT_EN:
        return QStringLiteral("VI_SUCCESS_EVENT_EN: Specified event is already enabled for at least one of "
                              "the specified mechanisms.");
    case VI_SUCCESS_EVENT_DIS:
        return QStringLiteral("VI_SUCCESS_EVENT_DIS: Specified event is already disabled for at least one of "
                              "the specified mechanisms.");
    case VI_SUCCESS_TERM_CHAR:
        return QStringLiteral("VI_SUCCESS_TERM_CHAR: The specified termination character was read.");
    case VI_SUCCESS_MAX_CNT:
        return QStringLiteral("VI_SUCCESS_MAX_CNT: The number of bytes read is equal to the input count.");
    case VI_ERROR_SYSTEM_ERROR: return QStringLiteral("VI_ERROR_SYSTEM_ERROR: Unknown system error.");
    case VI_ERROR_INV_OBJECT:
        return QStringLiteral("VI_ERROR_INV_OBJECT: The given session or object reference is invalid.");
    case VI_ERROR_ABORT: return QStringLiteral("VI_ERROR_ABORT: User abort occurred during transfer.");
    case VI_ERROR_RSRC_NFOUND:
        return QStringLiteral("VI_ERROR_RSRC_NFOUND: Insufficient location information or the requested "
                              "device or resource is not present in the system.");
    case VI_ERROR_INV_RSRC_NAME:
        return QStringLiteral("VI_ERROR_INV_RSRC_NAME: Invalid resource reference specified. Parsing error.");
    case VI_ERROR_TMO: return QStringLiteral("VI_ERROR_TMO: Timeout expired before operation completed.");
    case VI_ERROR_NSUP_ATTR:
        return QStringLiteral("VI_ERROR_NSUP_ATTR: The specified attribute is not defined or supported by "
                              "the referenced session.");
    case VI_ERROR_NSUP_ATTR_STATE:
        return QStringLiteral("VI_ERROR_NSUP_ATTR_STATE: The specified state of the attribute is not valid, "
                              "or is not supported as defined by the session.");
    case VI_ERROR_INV_EVENT:
        return QStringLiteral("VI_ERROR_INV_EVENT: Specified event type is not supported by the resource.");
    case VI_ERROR_INV_MECH: return QStringLiteral("VI_ERROR_INV_MECH: Invalid mechanism specified.");
    case VI_ERROR_NENABLED:
        return QStringLiteral("VI_ERROR_NENABLED: The session must be enabled for events of the specified "
                              "type in order to receive them.");
    case VI_ERROR_IO: return QStringLiteral("VI_ERROR_IO: Could not perform operation because of I/O error.");
    case VI_ERROR_CONN_LOST:
        return QStringLiteral("VI_ERROR_CONN_LOST: The connection for the given session has been lost.");
    default: break;
    }
    const QString code = QStringLiteral("0x") +
                         QString::number(quint32(status), 16).rightJustified(8, QLatin1Char('0')).toUpper();
    return visaFailed(status) ? QStringLiteral("Unknown VISA error %1.").arg(code)
                              : QStringLiteral("Unknown VISA completion code %1.").arg(code);
}

} // namespace vesk
