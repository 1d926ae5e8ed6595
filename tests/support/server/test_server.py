#!/usr/bin/env python3
"""Test server for the network tests: HTTP, hand-made WebSocket frames, a deflate WebSocket echo,
socket.io 0.9 replies, and TLS under a certificate authority made at start-up.

Listens on 127.0.0.1 only. Prints one line "READY key=value ..." once every port listens, then
serves until stdin closes or SIGTERM arrives. Everything that arrives is recorded; tests read the
record with GET /_control/record and clear it with GET /_control/reset on any HTTP port.
"""

import asyncio
import base64
import hashlib
import http.server
import itertools
import json
import os
import select
import signal
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

WS_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
STALL_SECONDS = 20
ENDLESS_LIMIT = 64 * 1024 * 1024

stopping = threading.Event()


class Record:
    """What arrived, in order, with the peak of HTTP transfers in flight."""

    def __init__(self):
        self.lock = threading.Lock()
        self.events = []
        self.in_flight = 0
        self.peak = 0
        self.settings = {}

    def add(self, **event):
        event["time"] = time.monotonic()
        with self.lock:
            self.events.append(event)

    def enter(self):
        with self.lock:
            self.in_flight += 1
            self.peak = max(self.peak, self.in_flight)

    def leave(self):
        with self.lock:
            self.in_flight -= 1

    def dump(self):
        with self.lock:
            return json.dumps({"events": self.events, "peak": self.peak}).encode()

    def reset(self):
        with self.lock:
            self.events = []
            self.peak = self.in_flight
            self.settings = {}

    def setting(self, key, default=None):
        with self.lock:
            return self.settings.get(key, default)

    def set(self, key, value):
        with self.lock:
            self.settings[key] = value


record = Record()


def make_certificates(folder):
    """A test CA, a certificate for 127.0.0.1 and one for another name signed by it, and a
    self-signed one for 127.0.0.1. Returns the paths."""

    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=kite test CA", "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, san in (("good", "IP:127.0.0.1,DNS:127.0.0.1"), ("other", "DNS:other.invalid")):
        with open(os.path.join(folder, name + ".ext"), "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\n" % san)
        run("req", *key, "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name)
        run("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext")
    run("req", "-x509", *key, "-keyout", "self.key", "-out", "self.pem", "-days", "2",
        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1")
    return {name: (os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
            for name in ("good", "other", "self")}, os.path.join(folder, "ca.pem")


# ---- WebSocket frames, written by hand ----

def read_exact(stream, n):
    data = b""
    while len(data) < n:
        chunk = stream.read(n - len(data))
        if not chunk:
            raise EOFError()
        data += chunk
    return data


def read_frame_bits(stream):
    """One client frame: (opcode, fin, rsv, payload). Records opcode, FIN, RSV and length."""
    b0, b1 = read_exact(stream, 2)
    fin, opcode, rsv, masked, length = bool(b0 & 0x80), b0 & 0x0F, (b0 >> 4) & 7, b1 & 0x80, b1 & 0x7F
    if length == 126:
        length = struct.unpack(">H", read_exact(stream, 2))[0]
    elif length == 127:
        length = struct.unpack(">Q", read_exact(stream, 8))[0]
    mask = read_exact(stream, 4) if masked else b"\0\0\0\0"
    payload = read_exact(stream, length)
    if length:
        key = (mask * (length // 4 + 1))[:length]
        payload = (int.from_bytes(payload, "big") ^ int.from_bytes(key, "big")).to_bytes(length, "big")
    record.add(kind="frame", opcode=opcode, fin=fin, length=length, rsv=rsv)
    return opcode, fin, rsv, payload


def read_frame(stream):
    """One client frame: (opcode, fin, payload)."""
    opcode, fin, _, payload = read_frame_bits(stream)
    return opcode, fin, payload


def frame(opcode, payload=b"", fin=True, rsv=0):
    head = bytes([(0x80 if fin else 0) | (rsv << 4) | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([n])
    elif n < 65536:
        head += bytes([126]) + struct.pack(">H", n)
    else:
        head += bytes([127]) + struct.pack(">Q", n)
    return head + payload


def close_frame(code):
    return frame(8, struct.pack(">H", code) if code else b"")


class WebSocketSession:
    """A hand-made server side: no extension is accepted but permessage-deflate on
    /ws/deflate-count, /ws/deflate-mixed and /ws/deflate-zeros; the path picks the script."""

    def __init__(self, handler, path):
        self.handler = handler
        self.rfile = handler.rfile
        self.wfile = handler.wfile
        self.path = path

    def send(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def messages(self, frames=None):
        """Yields (opcode, payload) per complete message; answers pings; ends at a close. With
        frames (a list), the frames of the message under way, as (opcode, rsv, payload), stay in
        it until the message is yielded."""
        parts, first = [], None
        while True:
            opcode, fin, rsv, payload = read_frame_bits(self.rfile)
            if opcode == 8:
                code = struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else 0
                record.add(kind="close", code=code, path=self.path)
                self.send(close_frame(code))
                return
            if opcode == 9:
                self.send(frame(10, payload))
                continue
            if opcode == 10:
                continue
            if opcode != 0:
                first, parts = opcode, []
                if frames is not None:
                    frames.clear()
            parts.append(payload)
            if frames is not None:
                frames.append((opcode, rsv, payload))
            if fin:
                yield first, b"".join(parts)

    def run(self):
        route = self.path.split("?")[0].split("/")
        try:
            if self.path.startswith("/socket.io/1/websocket/"):
                self.socket_io()
            elif route[1:3] == ["ws", "fragments"]:
                for opcode, part, fin in ((1, b"hel", False), (0, b"lo ", False), (0, b"world", True),
                                          (2, b"\x01\x02", False), (0, b"\x03", True)):
                    self.send(frame(opcode, part, fin))
                self.echo()
            elif route[1:3] == ["ws", "zero"]:
                self.send(frame(1, b"a\0b"))
                self.echo()
            elif route[1:3] == ["ws", "big"]:
                self.send(frame(1, b"x" * int(route[3])))
                self.echo()
            elif route[1:3] == ["ws", "endless"]:
                self.send(frame(1, b"y" * 65536, False))
                sent = 65536
                connection = self.handler.connection
                while sent < ENDLESS_LIMIT and not stopping.is_set():
                    if select.select([connection], [], [], 0)[0]:
                        break  # the client speaks: most likely its close frame
                    self.send(frame(0, b"y" * 65536, False))
                    sent += 65536
                self.echo()
            elif route[1:3] == ["ws", "close"]:
                self.send(close_frame(int(route[3])))
                self.echo()
            elif route[1:3] == ["ws", "deflate-count"]:
                self.deflate_count()
            elif route[1:3] == ["ws", "deflate-mixed"]:
                self.deflate_mixed()
            elif route[1:3] == ["ws", "deflate-zeros"]:
                self.deflate_zeros(int(route[3]))
            else:
                self.echo()
        except (EOFError, OSError, ssl.SSLError):
            record.add(kind="disconnect", path=self.path)

    def echo(self):
        for opcode, payload in self.messages():
            record.add(kind="message", opcode=opcode, length=len(payload), path=self.path)
            self.send(frame(opcode, payload))

    def deflate_count(self):
        """permessage-deflate (accepted at the upgrade): each message is answered, compressed,
        with a JSON text of its frames, largest frame, inflated length, byte sum and whether it
        was compressed. A message of more frames than the "ws_fragment_limit" setting (16384 by
        default, what ws 8 allows) closes the connection with 1009, as ws 8 does."""
        limit = record.setting("ws_fragment_limit", 16384)
        inflater, deflater = zlib.decompressobj(-15), zlib.compressobj(wbits=-15)
        frames = []
        for _, payload in self.messages(frames):
            compressed = bool(frames[0][1] & 4)
            if compressed:
                payload = inflater.decompress(payload + b"\x00\x00\xff\xff")
            answer = {"frames": len(frames), "largest": max(len(f[2]) for f in frames),
                      "length": len(payload), "sum": sum(payload) & 0xFFFFFFFF, "compressed": compressed}
            record.add(kind="deflate-count", **answer)
            if len(frames) > limit:
                self.send(close_frame(1009))
                return
            text = deflater.compress(json.dumps(answer).encode()) + deflater.flush(zlib.Z_SYNC_FLUSH)
            self.send(frame(1, text[:-4], rsv=4))

    def deflate_mixed(self):
        """permessage-deflate (accepted at the upgrade): two uncompressed texts (RSV1 clear, as
        ws 8 sends short messages), a compressed one, an uncompressed one; then it waits."""
        deflater = zlib.compressobj(wbits=-15)
        zipped = deflater.compress(b"zipped") + deflater.flush(zlib.Z_SYNC_FLUSH)
        self.send(frame(1, b"hello") + frame(1, b"world") + frame(1, zipped[:-4], rsv=4) + frame(1, b"plain"))
        for _ in self.messages():
            pass

    def deflate_zeros(self, n):
        """permessage-deflate (accepted at the upgrade): one binary message of n zero bytes,
        compressed; then it waits."""
        deflater = zlib.compressobj(wbits=-15)
        chunk = bytes(1 << 20)
        parts = [deflater.compress(chunk[:min(len(chunk), n - at)]) for at in range(0, n, len(chunk))]
        zipped = b"".join(parts) + deflater.flush(zlib.Z_SYNC_FLUSH)
        self.send(frame(2, zipped[:-4], rsv=4))
        for _ in self.messages():
            pass

    def socket_io(self):
        """socket.io 0.9 over the socket: confirms endpoints, echoes messages and events (the
        message "bye" closes the socket), and sends what the "sio_push" setting holds once the
        default endpoint is up."""
        self.send(frame(1, b"1::"))
        for packet in record.setting("sio_push", []):
            self.send(frame(1, packet.encode()))
        for opcode, payload in self.messages():
            text = payload.decode("utf-8", "replace")
            record.add(kind="sio", packet=text)
            kind, _, rest = text.partition(":")
            _, _, rest = rest.partition(":")
            endpoint, _, data = rest.partition(":")
            if kind == "3" and data == "bye":
                self.send(close_frame(1000))
            elif kind == "1":
                self.send(frame(1, ("1::" + endpoint).encode()))
            elif kind in ("3", "5"):
                self.send(frame(1, payload))
            elif kind == "0" and endpoint:
                self.send(frame(1, ("0::" + endpoint).encode()))
            elif kind == "0":
                self.send(close_frame(1000))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "kite-test"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length", 0) or 0)
        body = self.rfile.read(length) if length else b""
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        route = url.path.split("/")
        if route[1] == "_control":
            return self.control(route[2], query)
        record.add(kind="http", method=self.command, path=self.path, port=self.server.name,
                   headers=[[k, v] for k, v in self.headers.items()], body=body.decode("latin-1"))
        if self.headers.get("Upgrade", "").lower() == "websocket":
            return self.upgrade(url.path)
        record.enter()
        try:
            self.route(route, query, body)
        finally:
            record.leave()

    def control(self, action, query):
        if action == "record":
            return self.reply(200, record.dump(), [("Content-Type", "application/json")])
        if action == "reset":
            record.reset()
            return self.reply(200, b"reset")
        if action == "set":
            for key, value in query.items():
                record.set(key, json.loads(value))
            return self.reply(200, b"set")
        return self.reply(404)

    def route(self, route, query, body):
        head = route[1]
        if head == "echo":
            echo = {"method": self.command, "path": self.path, "headers": dict(self.headers.items()),
                    "body": body.decode("latin-1")}
            return self.reply(200, json.dumps(echo).encode(), [("Content-Type", "application/json")])
        if head == "status":
            code = int(route[2])
            return self.reply(code, ("status %d" % code).encode())
        if head == "redirect":
            left = int(route[2])
            if left <= 0:
                return self.reply(200, b"done")
            return self.reply(302, b"", [("Location", "/redirect/%d" % (left - 1))])
        if head == "redirect-to":
            return self.reply(302, b"", [("Location", query["url"])])
        if head == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(int(query.get("parts", 3))):
                part = ("part%d;" % i).encode()
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
            return
        if head == "delay":
            time.sleep(int(route[2]) / 1000.0)
            return self.reply(200, b"delayed")
        if head == "stall":
            stopping.wait(STALL_SECONDS)
            self.close_connection = True
            return
        if head == "silent-body":
            return self.silent_body(int(query.get("size", 1000)))
        if head == "file":
            return self.serve_file(int(query.get("size", 1000)), query.get("mode", ""))
        if head == "bytes":
            return self.reply(200, b"x" * int(route[2]))
        if head == "stream":
            return self.stream(int(query.get("size", 0)), query.get("head", ""), query.get("tail", ""))
        if head == "pack":
            return self.serve_pack("/".join(route[2:]))
        if head == "socket.io":
            status = record.setting("sio_status", 200)
            answer = record.setting("sio_handshake", "testsid:25:60:websocket")
            return self.reply(status, answer.encode())
        if head == "app":
            return self.app_route("/".join(route[2:]))
        return self.reply(404, b"no such path")

    # The app's end-to-end cases: a scripted version service, a scripted order service and a
    # hostile pack.
    def app_route(self, name):
        """"version.do" answers the replies of the "app_replies" setting in turn, the last one
        again once all were given: each {"status": code, "body": text, "drop": true to close the
        connection without an answer, "stream": size with "head" and "tail" for a streamed body,
        "delay": milliseconds to wait first}. "wxapp/unifiedorder.go" does the same with the
        "order_replies" setting. "hostile.zip" is a pack made here with zipfile whose names
        climb out of the folder, start at the root or link elsewhere."""
        scripted = {"version.do": "app_replies", "wxapp/unifiedorder.go": "order_replies"}
        if name in scripted:
            key = scripted[name]
            replies = record.setting(key, [])
            if not replies:
                return self.reply(404, b"no reply set")
            given = record.setting(key + "_given", 0)
            record.set(key + "_given", given + 1)
            reply = replies[min(given, len(replies) - 1)]
            if stopping.wait(reply.get("delay", 0) / 1000.0):
                return
            if reply.get("drop"):
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if "stream" in reply:
                return self.stream(reply["stream"], reply.get("head", ""), reply.get("tail", ""))
            return self.reply(reply.get("status", 200), reply.get("body", "").encode(),
                              [("Content-Type", "application/json")])
        if name == "hostile.zip":
            import io
            import zipfile
            out = io.BytesIO()
            with zipfile.ZipFile(out, "w") as pack:
                pack.writestr("main.js", "cc.log('hostile pack ran');\n")
                pack.writestr("../../escaped.js", "escaped\n")
                pack.writestr("/absolute.js", "absolute\n")
                link = zipfile.ZipInfo("linked.js")
                link.external_attr = (0o120777 << 16)
                pack.writestr(link, "/etc/passwd")
            return self.reply(200, out.getvalue(), [("Content-Type", "application/zip")])
        return self.reply(404, b"no such app route")

    def stream(self, size, head, tail):
        """A 200 of size bytes: head, "x" filler, then tail, chunked (no length announced) in
        64 KiB parts, until all went or the client hung up. Records the bytes written as
        {"kind": "streamed", "sent": count, "whole": all went}."""
        head, tail = head.encode(), tail.encode()
        filler = max(0, size - len(head) - len(tail))
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        sent = 0
        try:
            parts = (b"x" * min(65536, filler - at) for at in range(0, filler, 65536))
            for part in itertools.chain([head], parts, [tail]):
                if part and not stopping.is_set():
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                    self.wfile.flush()
                    sent += len(part)
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except (OSError, ssl.SSLError):
            self.close_connection = True
        record.add(kind="streamed", path=self.path, sent=sent, whole=sent == len(head) + filler + len(tail))

    def silent_body(self, size):
        """The headers of a 200 of size bytes, then nothing until the client hangs up (or
        STALL_SECONDS pass). Records {"kind": "silent", "hung_up": the client went first}."""
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        self.wfile.flush()
        self.close_connection = True
        deadline = time.monotonic() + STALL_SECONDS
        hung_up = False
        while not hung_up and not stopping.is_set() and time.monotonic() < deadline:
            if select.select([self.connection], [], [], 0.05)[0]:
                try:
                    hung_up = self.connection.recv(1) == b""
                except (OSError, ssl.SSLError):
                    hung_up = True
        record.add(kind="silent", path=self.path, hung_up=hung_up)

    def serve_file(self, size, mode):
        """A body of size bytes, byte i being i % 251. Ranges ("bytes=N-" and "bytes=N-M") give
        206 unless mode is "norange"; "nolength" sends it chunked; "drop" closes the connection
        after half of the body."""
        body = bytes(i % 251 for i in range(size))
        ranged = self.headers.get("Range", "")
        if mode == "nolength":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body))
            return
        start, end = 0, size - 1
        status = 200
        if ranged.startswith("bytes=") and mode != "norange":
            first, _, last = ranged[6:].partition("-")
            start = int(first)
            end = int(last) if last else size - 1
            status = 206
        part = body[start:end + 1]
        self.send_response(status)
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        self.send_header("Content-Length", str(len(part)))
        self.end_headers()
        if self.command == "HEAD":
            return
        if mode == "drop":
            self.wfile.write(part[:len(part) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.wfile.write(part)

    def serve_pack(self, name):
        """A file under the folder in the "pack_root" setting, with ranges. Names in the
        "pack_missing" setting answer 404; names in "pack_drop" send half of the body, then the
        connection closes; names in "pack_slow" arrive in 16 parts, 50 ms apart; names in
        "pack_silent" send their headers, then nothing."""
        if name in record.setting("pack_silent", []):
            return self.silent_body(1000)
        root = record.setting("pack_root")
        path = os.path.realpath(os.path.join(root or "/nonexistent", name))
        if (not root or name in record.setting("pack_missing", []) or
                not path.startswith(os.path.realpath(root) + os.sep) or not os.path.isfile(path)):
            return self.reply(404, b"no such file")
        with open(path, "rb") as f:
            body = f.read()
        start, status = 0, 200
        ranged = self.headers.get("Range", "")
        if ranged.startswith("bytes="):
            first, _, last = ranged[6:].partition("-")
            start = min(int(first), len(body))
            end = int(last) if last else len(body) - 1
            body, status = body[start:end + 1], 206
        self.send_response(status)
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/*" % (start, start + len(body) - 1))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command == "HEAD":
            return
        if name in record.setting("pack_drop", []):
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if name in record.setting("pack_slow", []):
            step = max(1, (len(body) + 15) // 16)
            for at in range(0, len(body), step):
                self.wfile.write(body[at:at + step])
                self.wfile.flush()
                if stopping.wait(0.05):
                    return
            return
        self.wfile.write(body)

    def upgrade(self, path):
        key = self.headers.get("Sec-WebSocket-Key", "")
        accept = base64.b64encode(hashlib.sha1((key + WS_GUID).encode()).digest()).decode()
        self.send_response(101)
        self.send_header("Upgrade", "websocket")
        self.send_header("Connection", "Upgrade")
        self.send_header("Sec-WebSocket-Accept", accept)
        offered = self.headers.get("Sec-WebSocket-Extensions", "")
        if path.startswith(("/ws/deflate-count", "/ws/deflate-mixed", "/ws/deflate-zeros")) and \
                "permessage-deflate" in offered:
            self.send_header("Sec-WebSocket-Extensions", "permessage-deflate")
        protocols = self.headers.get("Sec-WebSocket-Protocol")
        if protocols:
            self.send_header("Sec-WebSocket-Protocol", protocols.split(",")[0].strip())
        self.end_headers()
        self.wfile.flush()
        WebSocketSession(self, path).run()
        self.close_connection = True

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_PATCH = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, name, context=None):
        self.name = name
        self.context = context
        super().__init__(("127.0.0.1", 0), Handler)

    def handle_error(self, request, client_address):
        record.add(kind="connection-error", port=self.name)

    def get_request(self):
        """TLS ports hold each handshake the "tls_hold" setting's seconds once the hello is in."""
        sock, address = self.socket.accept()
        if self.context:
            sock.settimeout(10)
            hold = record.setting("tls_hold", 0)
            if hold:
                # The client's hello has arrived; its handshake waits here.
                select.select([sock], [], [], 10)
                record.add(kind="tls-held", port=self.name)
                time.sleep(hold)
            try:
                sock = self.context.wrap_socket(sock, server_side=True)
            except (ssl.SSLError, OSError):
                record.add(kind="tls-refused", port=self.name)
                sock.close()
                raise OSError("handshake failed")
            sock.settimeout(None)
        return sock, address


def tls_context(pem, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem, key)
    return context


def start_deflate_echo():
    """python3-websockets echo that accepts permessage-deflate; returns its port."""
    import websockets
    ready = threading.Event()
    port = []

    async def echo(ws, path=None):
        try:
            async for message in ws:
                record.add(kind="deflate-message", length=len(message),
                           binary=isinstance(message, bytes))
                await ws.send(message)
        except websockets.ConnectionClosed:
            pass

    async def process_request(path, headers):
        record.add(kind="deflate-open", path=path,
                   extensions=headers.get("Sec-WebSocket-Extensions", ""))
        return None

    async def main():
        async with websockets.serve(echo, "127.0.0.1", 0, process_request=process_request,
                                    max_size=None) as server:
            port.append(server.sockets[0].getsockname()[1])
            ready.set()
            await asyncio.get_running_loop().run_in_executor(None, stopping.wait)

    threading.Thread(target=lambda: asyncio.run(main()), daemon=True).start()
    ready.wait(10)
    return port[0]


def main():
    signal.signal(signal.SIGTERM, lambda *_: stopping.set())
    folder = tempfile.mkdtemp(prefix="kite-test-server-")
    certificates, ca = make_certificates(folder)
    servers = [Server("plain")] + [Server(name, tls_context(*certificates[name]))
                                   for name in ("good", "other", "self")]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    deflate = start_deflate_echo()
    ports = " ".join("%s=%d" % (s.name, s.server_address[1]) for s in servers)
    print("READY %s deflate=%d ca=%s" % (ports, deflate, ca), flush=True)

    threading.Thread(target=lambda: (sys.stdin.read(), stopping.set()), daemon=True).start()
    while not stopping.wait(0.2):
        pass
    for server in servers:
        server.shutdown()
    subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
