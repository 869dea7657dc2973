"""A test web server that behaves as a real host: the page's folder under a
folder of the site (any path), a latency before each response, gzip for a
client that accepts it, a limited rate shared by every connection, HTTP/1.1
keep-alive and conditional requests, on the loopback only.

    with Server(folder, prefix="/some/folder/", latency_ms=60, gzip=True,
                rate_bytes_per_s=1_000_000) as server:
        open(server.url)             # http://127.0.0.1:PORT/some/folder/

`asked` lists every path requested, in order (the raw request target, query
and all); `served` notes each response as (path, status, encoding, bytes on
the wire). `inject` is a script's source that every HTML file gets as the
first script of its <head>, so that it runs before any of the page's own, in
every engine alike. `set_folder` swaps the folder served, for a new build.
"""

import email.utils
import gzip as gzip_module
import hashlib
import http.server
import mimetypes
import os
import posixpath
import re
import socket
import threading
import time
import urllib.parse

CHUNK = 4096
TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".txt": "text/plain", ".bmp": "image/bmp", ".png": "image/png", ".css": "text/css",
    ".json": "application/json", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json",
}
# What a host compresses: text and the like, not the formats that are
# compressed already.
INCOMPRESSIBLE = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".gz", ".zip", ".woff2"}
HEAD_TAG = re.compile(rb"<head\b[^>]*>", re.IGNORECASE)


class Link:
    """The rate shared by every connection, as one line to the client would
    carry it: each chunk takes its time on the line, after the chunks before
    it, whichever connection sent them."""

    def __init__(self, rate):
        self.rate = rate
        self.lock = threading.Lock()
        self.free_at = 0.0

    def send(self, write, data):
        for at in range(0, len(data), CHUNK):
            chunk = data[at:at + CHUNK]
            if self.rate:
                with self.lock:
                    start = max(time.monotonic(), self.free_at)
                    self.free_at = start + len(chunk) / self.rate
                    done = self.free_at
                delay = done - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
            write(chunk)


class Server:
    def __init__(self, folder, prefix="/some/folder/", latency_ms=0, gzip=False, rate_bytes_per_s=None,
                 inject=None, cache_control="no-cache"):
        if not (prefix.startswith("/") and prefix.endswith("/")):
            raise ValueError("the prefix is a folder's path: /…/")
        self.prefix = prefix
        self.latency = latency_ms / 1000.0
        self.gzip = gzip
        self.inject = inject
        self.cache_control = cache_control
        self.link = Link(rate_bytes_per_s)
        self.asked = []
        self.served = []
        self.lock = threading.Lock()
        self.bodies = {}
        self.connections = set()
        self.set_folder(folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _handler(self))
        self.httpd.daemon_threads = True
        self.origin = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        self.url = self.origin + prefix
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def set_folder(self, folder):
        """Serves another folder from now on (a new build at the same
        address); what was cached of the old one is dropped."""
        with self.lock:
            self.folder = os.path.abspath(folder)
            self.bodies.clear()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        with self.lock:
            connections = list(self.connections)
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self.thread.join(10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def file(self, path):
        """The file a request's path names under the prefix, or None: its
        body as served (with the script injected), its type, its tag and
        time, and its gzipped body."""
        if not path.startswith(self.prefix):
            return None
        relative = posixpath.normpath("/" + path[len(self.prefix):])
        if path.endswith("/"):
            relative = posixpath.join(relative, "index.html")
        with self.lock:
            folder = self.folder
        name = os.path.join(folder, relative.lstrip("/"))
        if not name.startswith(folder + os.sep) or not os.path.isfile(name):
            return None
        stat = os.stat(name)
        key = (name, stat.st_mtime_ns, stat.st_size)
        with self.lock:
            cached = self.bodies.get(key)
        if cached:
            return cached
        with open(name, "rb") as f:
            body = f.read()
        extension = os.path.splitext(name)[1].lower()
        kind = TYPES.get(extension) or mimetypes.guess_type(name)[0] or "application/octet-stream"
        if self.inject is not None and kind.startswith("text/html"):
            body = inject_script(body, self.inject)
        packed = None
        if self.gzip and extension not in INCOMPRESSIBLE:
            packed = gzip_module.compress(body, compresslevel=9, mtime=0)
        entry = {
            "body": body, "gzipped": packed, "type": kind,
            "etag": '"%s"' % hashlib.sha1(body).hexdigest()[:20],
            "modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
        }
        with self.lock:
            self.bodies[key] = entry
        return entry


def inject_script(html, source):
    """The script as the first of the document's head (a head is made when
    the file has none)."""
    tag = b"<script>" + source.replace("</", "<\\/").encode("utf-8") + b"</script>"
    head = HEAD_TAG.search(html)
    if head:
        return html[:head.end()] + tag + html[head.end():]
    return b"<head>" + tag + b"</head>" + html


def accepts_gzip(header):
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if fields[0].lower() in ("gzip", "*"):
            quality = next((f[2:] for f in fields[1:] if f.lower().startswith("q=")), "1")
            try:
                return float(quality) > 0
            except ValueError:
                return False
    return False


def _handler(server):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "obrobka-test-host"
        sys_version = ""
        # An idle keep-alive connection is closed after this long.
        timeout = 30

        def setup(self):
            super().setup()
            # Headers and body go out as they are written, as a host's would
            # (no wait for the client's delayed acknowledgement).
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            with server.lock:
                server.connections.add(self.connection)

        def finish(self):
            try:
                super().finish()
            except OSError:
                pass
            with server.lock:
                server.connections.discard(self.connection)

        def handle(self):
            try:
                super().handle()
            except ConnectionResetError:
                pass  # the browser went away, as browsers do

        def do_GET(self):
            self.respond(body_wanted=True)

        def do_HEAD(self):
            self.respond(body_wanted=False)

        def respond(self, body_wanted):
            with server.lock:
                server.asked.append(self.path)
            if server.latency:
                time.sleep(server.latency)
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            entry = server.file(path)
            if entry is None and not path.endswith("/") and server.file(path + "/"):
                # A folder's address without its slash, as hosts answer it.
                self.plain(301, b"Moved\n", [("Location", path + "/")], body_wanted)
                return
            if entry is None:
                self.plain(404, b"Not found\n", [], body_wanted)
                return
            headers = [("Last-Modified", entry["modified"]), ("ETag", entry["etag"])]
            if server.cache_control:
                headers.append(("Cache-Control", server.cache_control))
            if server.gzip:
                headers.append(("Vary", "Accept-Encoding"))
            if self.headers.get("If-None-Match") == entry["etag"] or (
                    "If-None-Match" not in self.headers
                    and self.headers.get("If-Modified-Since") == entry["modified"]):
                self.send(304, headers, b"", body_wanted, path, None)
                return
            body, encoding = entry["body"], None
            if entry["gzipped"] is not None and accepts_gzip(self.headers.get("Accept-Encoding")):
                body, encoding = entry["gzipped"], "gzip"
                headers.append(("Content-Encoding", "gzip"))
            headers.append(("Content-Type", entry["type"]))
            self.send(200, headers, body, body_wanted, path, encoding)

        def plain(self, status, body, headers, body_wanted):
            self.send(status, headers + [("Content-Type", "text/plain")], body, body_wanted,
                      urllib.parse.urlsplit(self.path).path, None)

        def send(self, status, headers, body, body_wanted, path, encoding):
            try:
                self.send_response(status)
                for name, value in headers:
                    self.send_header(name, value)
                if status != 304:
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if body_wanted and status != 304:
                    server.link.send(self.wfile.write, body)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True
                return
            with server.lock:
                server.served.append((path, status, encoding, len(body) if body_wanted else 0))

        def log_message(self, *args):
            pass

    return Handler
