#pragma once

#include <QtGlobal>

// The types and the published numbers of the VISA C interface that the bus
// link relies on. The numbers are those of the instrument-I/O standard, so
// status values read the same as on any VISA implementation: a negative status
// is an error, zero is success and a positive status is a success that carries
// a remark (a read ended at its count, an event was already enabled, ...).
namespace vesk {

using ViStatus = qint32;
using ViSession = quint32;
using ViObject = ViSession;
using ViEvent = ViSession;
using ViEventType = quint32;
using ViAttr = quint32;
using ViUInt16 = quint16;
using ViUInt32 = quint32;

constexpr ViSession VI_NULL = 0;

constexpr ViStatus visaStatus(quint32 code) { return static_cast<ViStatus>(code); }

constexpr ViStatus VI_SUCCESS = 0;
constexpr ViStatus VI_SUCCESS_EVENT_EN = visaStatus(0x3FFF0002);
constexpr ViStatus VI_SUCCESS_EVENT_DIS = visaStatus(0x3FFF0003);
constexpr ViStatus VI_SUCCESS_TERM_CHAR = visaStatus(0x3FFF0005);
constexpr ViStatus VI_SUCCESS_MAX_CNT = visaStatus(0x3FFF0006);

constexpr ViStatus VI_ERROR_SYSTEM_ERROR = visaStatus(0xBFFF0000);
constexpr ViStatus VI_ERROR_INV_OBJECT = visaStatus(0xBFFF000E);
constexpr ViStatus VI_ERROR_ABORT = visaStatus(0xBFFF0010);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = visaStatus(0xBFFF0011);
constexpr ViStatus VI_ERROR_INV_RSRC_NAME = visaStatus(0xBFFF0012);
constexpr ViStatus VI_ERROR_TMO = visaStatus(0xBFFF0015);
constexpr ViStatus VI_ERROR_NSUP_ATTR = visaStatus(0xBFFF001D);
constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = visaStatus(0xBFFF001E);
constexpr ViStatus VI_ERROR_INV_EVENT = visaStatus(0xBFFF0026);
constexpr ViStatus VI_ERROR_INV_MECH = visaStatus(0xBFFF0027);
constexpr ViStatus VI_ERROR_NENABLED = visaStatus(0xBFFF002F);
constexpr ViStatus VI_ERROR_IO = visaStatus(0xBFFF003E);
constexpr ViStatus VI_ERROR_CONN_LOST = visaStatus(0xBFFF00A6);

constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018;
constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001A;

constexpr ViEventType VI_EVENT_SERVICE_REQ = 0x3FFF200B;
constexpr ViUInt16 VI_QUEUE = 1;

// Request-service bit of the status byte.
constexpr ViUInt16 VI_STB_RQS = 0x40;

// Only a negative status is an error; positive completion codes are success.
constexpr bool visaFailed(ViStatus status) { return status < 0; }

} // namespace vesk
