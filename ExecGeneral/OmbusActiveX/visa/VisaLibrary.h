#pragma once

#include "GpibAddressMap.h"
#include "VisaTypes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vesk {

class VisaTcpSession;

// Our VISA library: the calls of the VISA C interface that the bus link makes,
// with the same sessions, status codes and semantics, over raw SCPI sockets.
//
// Sessions are numbers, as in VISA: a resource-manager session owns the
// instrument sessions opened through it (closing it closes them), and an
// instrument session owns the event contexts that its service-request waits
// return. Any call on a number that is not an open session of the right kind
// returns VI_ERROR_INV_OBJECT.
//
// Writes take raw bytes: no call of this library reads a command as a format.
// The calls are virtual so that a test can watch what a link asks of VISA.
class VisaLibrary {
public:
    explicit VisaLibrary(GpibAddressMap addressMap = GpibAddressMap());
    virtual ~VisaLibrary();
    VisaLibrary(const VisaLibrary &) = delete;
    VisaLibrary &operator=(const VisaLibrary &) = delete;

    const GpibAddressMap &addressMap() const { return m_addressMap; }
    void setAddressMap(const GpibAddressMap &map) { m_addressMap = map; }
    // Where open() connects for `resource`: its own host and port, or for a
    // GPIB resource the address map's; nothing for a name open() refuses.
    std::optional<GpibAddressMap::Endpoint> endpointOf(const QString &resource) const;

    // Given to a resource manager, asked all the while a call of any session
    // opened through it from then on waits on its instrument: once it says
    // true the call ends at once with VI_ERROR_ABORT. None (the default) lets
    // every wait run to its end.
    using AbortCheck = std::function<bool()>;

    virtual ViStatus openDefaultRM(ViSession &resourceManager);
    // Opens an instrument session on a resource (see VisaResourceName).
    virtual ViStatus open(ViSession resourceManager, const QString &resource, ViSession &session);
    virtual ViStatus close(ViObject object);

    // VI_ATTR_TMO_VALUE (milliseconds) and VI_ATTR_TERMCHAR (0 to 255).
    virtual ViStatus setAttribute(ViSession session, ViAttr attribute, quint64 value);
    virtual ViStatus getAttribute(ViSession session, ViAttr attribute, quint64 &value);

    // Not a VISA call: how the host stops a wait (see AbortCheck); only a
    // resource manager takes one.
    virtual ViStatus setAbortCheck(ViSession session, AbortCheck check);

    virtual ViStatus clear(ViSession session);
    virtual ViStatus write(ViSession session, const QByteArray &data, ViUInt32 *written = nullptr);
    // Up to and including the termination character, or `maxCount` bytes;
    // VI_SUCCESS_TERM_CHAR or VI_SUCCESS_MAX_CNT tells which ended the read.
    virtual ViStatus read(ViSession session, qsizetype maxCount, QByteArray &data);
    virtual ViStatus readSTB(ViSession session, ViUInt16 &statusByte);

    // Service requests: only VI_EVENT_SERVICE_REQ with VI_QUEUE.
    virtual ViStatus enableEvent(ViSession session, ViEventType type, ViUInt16 mechanism);
    virtual ViStatus disableEvent(ViSession session, ViEventType type, ViUInt16 mechanism);
    // On success hands out an event context that the caller closes.
    virtual ViStatus waitOnEvent(ViSession session, ViEventType type, ViUInt32 timeoutMs,
                                 ViEventType *outType, ViEvent *outContext);

    // A readable description of any status. Descriptions do not depend on the
    // session, so they work on a closed one as well.
    ViStatus statusDesc(ViObject object, ViStatus status, QString &description) const;
    static QString describe(ViStatus status);

private:
    enum class Kind { ResourceManager, Instrument, Event };
    struct Object {
        Kind kind;
        ViSession owner = VI_NULL;
        std::shared_ptr<VisaTcpSession> session;
        AbortCheck abortCheck; // a resource manager's, for the sessions it opens
    };

    ViSession add(Object object);
    // viEnableEvent (`on`) and viDisableEvent of service requests.
    ViStatus switchServiceRequests(ViSession session, ViEventType type, ViUInt16 mechanism, bool on);
    std::shared_ptr<VisaTcpSession> instrument(ViSession session) const;

    GpibAddressMap m_addressMap;
    std::map<ViSession, Object> m_objects;
    ViSession m_next = 1;
};

} // namespace vesk
