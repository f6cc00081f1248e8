#!/usr/bin/env python3
"""A print server for tests: answers the print system's client library (IPP
over HTTP) on 127.0.0.1 with one printer queue, and records what it was sent.

    fake_print_server.py RECORD_DIR [PRINTER_NAME]

The queue's description file (PPD) is served as a print server serves it.
It prints "PORT <n>" once it listens. Before every request it reads the file
RECORD_DIR/mode, so a test switches the queue's behaviour between two prints:
  accept           (or no file) takes every job;
  refuse           answers Create-Job (and Print-Job) with
                   server-error-not-accepting-jobs;
  refuse-document  takes the job, then answers its document with
                   client-error-document-format-not-supported;
  none             has no printer at all.
The modes below misbehave, as a broken or overloaded print server may; a
connection stays open until the server ends:
  silent           answers nothing at all;
  silent-jobs      answers the look-ups, and never a job;
  silent-document  takes a job, and never answers its document;
  dribble          answers a job one byte every half second (a whole answer,
                   which takes minutes);
  continue         answers a job with "100 Continue" every tenth of a
                   second, without end;
  endless-header   answers a job with one header line that never ends;
  garbled          answers a job with a body that is no IPP message.
Each request is appended to RECORD_DIR/log.jsonl as one JSON object
(operation, status, attributes by group, and the document's file name when
one came); a job's document is kept as RECORD_DIR/job-<id>.pdf.
It never talks to another print system and ends on SIGTERM or when its
standard input closes.
"""

import json
import os
import signal
import socketserver
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler

OPERATIONS = {
    0x0002: "Print-Job",
    0x0005: "Create-Job",
    0x0006: "Send-Document",
    0x0008: "Cancel-Job",
    0x0009: "Get-Job-Attributes",
    0x000A: "Get-Jobs",
    0x000B: "Get-Printer-Attributes",
    0x4001: "CUPS-Get-Default",
    0x4002: "CUPS-Get-Printers",
}

OK = 0x0000
NOT_FOUND = 0x0406
DOCUMENT_FORMAT_NOT_SUPPORTED = 0x040A
NOT_SUPPORTED = 0x0501
NOT_ACCEPTING_JOBS = 0x0506
STATUS_NAMES = {
    OK: "successful-ok",
    NOT_FOUND: "client-error-not-found",
    DOCUMENT_FORMAT_NOT_SUPPORTED: "client-error-document-format-not-supported",
    NOT_SUPPORTED: "server-error-operation-not-supported",
    NOT_ACCEPTING_JOBS: "server-error-not-accepting-jobs",
}
REFUSAL_MESSAGES = {
    NOT_ACCEPTING_JOBS: "The queue is not accepting jobs.",
    DOCUMENT_FORMAT_NOT_SUPPORTED: "The queue cannot print this document.",
}

# Value tags.
INTEGER, BOOLEAN, ENUM = 0x21, 0x22, 0x23
TEXT, NAME, KEYWORD, URI, CHARSET, LANGUAGE, MIME = 0x41, 0x42, 0x44, 0x45, 0x47, 0x48, 0x49
TEXT_WITH_LANGUAGE, NAME_WITH_LANGUAGE = 0x35, 0x36
# Group tags.
OPERATION_GROUP, JOB_GROUP, END, PRINTER_GROUP = 0x01, 0x02, 0x03, 0x04
GROUP_NAMES = {OPERATION_GROUP: "operation", JOB_GROUP: "job", PRINTER_GROUP: "printer"}

# Operations that ask about the printer, which the "-jobs" modes answer.
LOOK_UPS = (0x000B, 0x4001, 0x4002)
JOB_MODES = ("silent-jobs", "dribble", "continue", "endless-header", "garbled")

# printer-state idle; printer-type: a black-and-white local queue.
IDLE = 3
BLACK_AND_WHITE = 0x4


# The queue's description file (PPD), as a print server hands it out: A4 and
# Letter paper, and printing on one or both sides, so the queue's printer can
# be set to print two-sided.
PPD = """*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "COUNTER.PPD"
*Manufacturer: "Test"
*Product: "(Counter)"
*ModelName: "Test Counter"
*ShortNickName: "Test Counter"
*NickName: "Test Counter"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultResolution: 600dpi
"""


class Log:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.next_job = 1

    def mode(self):
        try:
            with open(os.path.join(self.folder, "mode"), encoding="utf-8") as f:
                return f.read().strip() or "accept"
        except FileNotFoundError:
            return "accept"

    def new_job(self):
        with self.lock:
            job = self.next_job
            self.next_job += 1
            return job

    def write(self, entry):
        with self.lock:
            with open(os.path.join(self.folder, "log.jsonl"), "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")

    def keep_document(self, job, data):
        name = "job-%d.pdf" % job
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)
        return name


def decode_value(tag, value):
    if tag in (INTEGER, ENUM) and len(value) == 4:
        return struct.unpack(">i", value)[0]
    if tag == BOOLEAN and len(value) == 1:
        return bool(value[0])
    if tag in (TEXT_WITH_LANGUAGE, NAME_WITH_LANGUAGE) and len(value) >= 4:
        language = struct.unpack(">H", value[:2])[0]
        text = value[4 + language:]
        return text.decode("utf-8", "replace")
    if 0x40 <= tag <= 0x5F:
        return value.decode("utf-8", "replace")
    return value.hex()


def parse_request(body):
    """The operation, request id, attribute groups and the data after them."""
    if len(body) < 9:
        raise ValueError("short IPP request")
    version = body[0:2]
    operation, request_id = struct.unpack(">HI", body[2:8])
    pos = 8
    groups = {}
    current = None
    last = None
    while pos < len(body):
        tag = body[pos]
        pos += 1
        if tag == END:
            break
        if tag < 0x10:
            current = groups.setdefault(GROUP_NAMES.get(tag, "group-%d" % tag), {})
            continue
        (name_length,) = struct.unpack(">H", body[pos:pos + 2])
        pos += 2
        name = body[pos:pos + name_length].decode("utf-8", "replace")
        pos += name_length
        (value_length,) = struct.unpack(">H", body[pos:pos + 2])
        pos += 2
        value = decode_value(tag, body[pos:pos + value_length])
        pos += value_length
        if current is None:
            raise ValueError("attribute outside a group")
        if name:
            last = name
            current.setdefault(name, []).append(value)
        elif last is not None:
            current[last].append(value)
    return version, operation, request_id, groups, body[pos:]


def attribute(tag, name, *values):
    out = bytearray()
    for i, value in enumerate(values):
        if tag in (INTEGER, ENUM):
            data = struct.pack(">i", value)
        elif tag == BOOLEAN:
            data = bytes([1 if value else 0])
        else:
            data = value.encode("utf-8")
        label = name.encode("utf-8") if i == 0 else b""
        out += bytes([tag]) + struct.pack(">H", len(label)) + label + struct.pack(">H", len(data)) + data
    return bytes(out)


def response(version, status, request_id, message=None, groups=()):
    out = bytearray(version + struct.pack(">HI", status, request_id))
    out += bytes([OPERATION_GROUP])
    out += attribute(CHARSET, "attributes-charset", "utf-8")
    out += attribute(LANGUAGE, "attributes-natural-language", "en")
    if message:
        out += attribute(TEXT, "status-message", message)
    for tag, attributes in groups:
        out += bytes([tag]) + attributes
    out += bytes([END])
    return bytes(out)


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def handler_for(log, printer):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def printer_uri(self):
            return "ipp://127.0.0.1:%d/printers/%s" % (self.server.server_address[1], printer)

        def printer_attributes(self, accepting):
            return b"".join([
                attribute(NAME, "printer-name", printer),
                attribute(URI, "printer-uri-supported", self.printer_uri()),
                attribute(KEYWORD, "uri-security-supported", "none"),
                attribute(KEYWORD, "uri-authentication-supported", "none"),
                attribute(TEXT, "printer-info", printer + " counter printer"),
                attribute(TEXT, "printer-location", "Service counter"),
                attribute(TEXT, "printer-make-and-model", "Test printer"),
                attribute(ENUM, "printer-state", IDLE),
                attribute(KEYWORD, "printer-state-reasons", "none"),
                attribute(ENUM, "printer-type", BLACK_AND_WHITE),
                attribute(BOOLEAN, "printer-is-accepting-jobs", accepting),
                attribute(BOOLEAN, "printer-is-shared", False),
                attribute(MIME, "document-format-supported", "application/pdf", "application/octet-stream"),
            ])

        def job_attributes(self, job):
            return b"".join([
                attribute(INTEGER, "job-id", job),
                attribute(URI, "job-uri", "ipp://127.0.0.1:%d/jobs/%d" % (self.server.server_address[1], job)),
                attribute(ENUM, "job-state", 3),
                attribute(KEYWORD, "job-state-reasons", "none"),
            ])

        def read_body(self):
            if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
                data = bytearray()
                while True:
                    line = self.rfile.readline()
                    if not line:
                        raise ConnectionError("the body ended early")
                    size = int(line.split(b";")[0].strip() or b"0", 16)
                    if size == 0:
                        while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                            pass
                        return bytes(data)
                    data += self.rfile.read(size)
                    self.rfile.readline()
            return self.rfile.read(int(self.headers.get("Content-Length", "0")))

        def reply(self, code, body=b"", content_type="application/ipp"):
            self.send_response(code)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def misbehave(self, mode):
            """Answers as a broken server of that mode would: never (or not
            before the client gives up) but for "garbled"."""
            try:
                self.misbehave_on(mode)
            except OSError:
                pass  # the client gave up: the connection is closed
            self.close_connection = True

        def misbehave_on(self, mode):
            if mode in ("silent", "silent-jobs", "silent-document"):
                threading.Event().wait()
            if mode == "dribble":
                answer = (b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 9\r\n\r\n"
                          + struct.pack(">BBHI", 2, 0, OK, 1) + bytes([END]))
                for byte in answer:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(0.5)
                threading.Event().wait()
            if mode == "continue":
                while True:
                    self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
                    self.wfile.flush()
                    time.sleep(0.1)
            if mode == "endless-header":
                self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Endless: ")
                while True:
                    self.wfile.write(b"a" * 64)
                    self.wfile.flush()
                    time.sleep(0.05)
            self.reply(200, b"this is no IPP message at all")

        def do_GET(self):
            if log.mode() == "silent":
                self.misbehave("silent")
            if self.path.split("?")[0] == "/printers/%s.ppd" % printer and log.mode() != "none":
                self.reply(200, PPD.encode("latin-1"), "application/vnd.cups-ppd")
            else:
                self.reply(404, b"", "text/plain")

        def do_POST(self):
            mode = log.mode()
            if mode == "silent":
                self.misbehave(mode)
            body = self.read_body()
            try:
                version, operation, request_id, groups, data = parse_request(body)
            except (ValueError, struct.error) as error:
                self.reply(400, str(error).encode(), "text/plain")
                return
            entry = {"operation": OPERATIONS.get(operation, "0x%04x" % operation), "mode": mode,
                     "path": self.path, "attributes": groups}
            if (mode in JOB_MODES and operation not in LOOK_UPS) or (
                    mode == "silent-document" and operation == 0x0006):
                entry["status"] = mode
                log.write(entry)
                self.misbehave(mode)
                return
            status, message, answer = self.answer(operation, groups, data, mode, entry)
            entry["status"] = STATUS_NAMES.get(status, "0x%04x" % status)
            log.write(entry)
            self.reply(200, response(version, status, request_id, message, answer))

        def names_this_printer(self, groups):
            uris = groups.get("operation", {}).get("printer-uri", [])
            return bool(uris) and uris[0].rstrip("/").endswith("/printers/" + printer)

        def answer(self, operation, groups, data, mode, entry):
            has_printer = mode != "none"
            accepting = mode in ("accept", "silent-document") or mode in JOB_MODES
            if operation in (0x4001, 0x4002):
                if not has_printer:
                    return NOT_FOUND, "No destinations added.", []
                return OK, None, [(PRINTER_GROUP, self.printer_attributes(accepting))]
            if operation == 0x000B:
                if not has_printer or not self.names_this_printer(groups):
                    return NOT_FOUND, "The printer does not exist.", []
                return OK, None, [(PRINTER_GROUP, self.printer_attributes(accepting))]
            if operation in (0x0002, 0x0005):
                if not has_printer or not self.names_this_printer(groups):
                    return NOT_FOUND, "The printer does not exist.", []
                if mode == "refuse":
                    return NOT_ACCEPTING_JOBS, REFUSAL_MESSAGES[NOT_ACCEPTING_JOBS], []
                job = log.new_job()
                entry["job-id"] = job
                if operation == 0x0002:
                    entry["document"] = log.keep_document(job, data)
                return OK, None, [(JOB_GROUP, self.job_attributes(job))]
            if operation == 0x0006:
                job = (groups.get("operation", {}).get("job-id") or [0])[0]
                entry["job-id"] = job
                entry["document"] = log.keep_document(job, data)
                if mode == "refuse-document":
                    return DOCUMENT_FORMAT_NOT_SUPPORTED, REFUSAL_MESSAGES[DOCUMENT_FORMAT_NOT_SUPPORTED], []
                return OK, None, [(JOB_GROUP, self.job_attributes(job))]
            if operation == 0x0008:
                return OK, None, []
            return NOT_SUPPORTED, "Not supported here.", []

    return Handler


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: fake_print_server.py RECORD_DIR [PRINTER_NAME]")
    folder = sys.argv[1]
    printer = sys.argv[2] if len(sys.argv) > 2 else "Counter"
    log = Log(folder)
    server = Server(("127.0.0.1", 0), handler_for(log, printer))
    signal.signal(signal.SIGTERM, lambda *args: os._exit(0))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    # The test's end (or its crash) closes our standard input.
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
