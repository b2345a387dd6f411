"""A web server on loopback. The first part of a path says how it behaves, and the last what it serves.

A number serves so many bytes in which each 32-bit word holds its own index; any other name is a file of the folder.
"""

import array
import base64
import contextlib
import http.server
import itertools
import re
import socket
import ssl
import threading
import time
import urllib.parse

CHUNK = 16384
FAULT_AT = 100_000


def counting(start, end):
    return array.array("I", range(start // 4, end // 4 + 1)).tobytes()[start % 4:][:end - start]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    pause = 0

    def log_message(self, *_):
        pass

    def handle(self):
        with contextlib.suppress(OSError):  # Clients hang up when they have enough.
            super().handle()

    def do_GET(self):
        # A proxy is asked for the whole URL.
        _, behaviour, *_, self.name = urllib.parse.urlsplit(self.path).path.split("/")
        self.start = int(re.fullmatch(r"bytes=(\d+)-", self.headers["Range"])[1])
        self.number = next(self.server.numbers)
        self.server.starts.append(self.start)
        if self.name.isdigit():
            self.size, self.content = int(self.name), counting
        else:
            data = (self.server.folder / self.name).read_bytes()
            self.size, self.content = len(data), lambda start, end: data[start:end]
        getattr(self, "serve_" + behaviour)()

    do_HEAD = do_GET

    def begin(self, status, **headers):
        self.send_response(status)
        for name, value in {**headers, "X_Request": self.number, "x_padded": "  a: b  "}.items():
            self.send_header(name.replace("_", "-"), value)
        self.end_headers()

    def page(self, status, text="An error page.", **headers):
        self.begin(status, Content_Length=len(text), **headers)
        self.wfile.write(text.encode())

    def send(self, start, end):
        for at in range(start, end if self.command == "GET" else 0, CHUNK):
            self.wfile.write(self.content(at, min(at + CHUNK, end)))
            self.server.sent += CHUNK
            time.sleep(self.pause)

    def part(self, start, end=None, form="bytes {0}-{1}/{2}"):
        self.begin(206, Content_Length=self.size - start, Content_Range=form.format(start, self.size - 1, self.size))
        self.send(start, end or self.size)

    def serve_ranges(self):
        if self.start >= self.size:
            return self.page(416, Content_Range=f"bytes */{self.size}")
        self.part(self.start)

    def serve_paced(self):
        """Like a real network. On closing, WinInet reads on for as long as it need not wait."""
        self.pause = 0.02
        self.serve_ranges()

    def serve_plain(self):
        self.begin(200, Content_Length=self.size)
        self.send(0, self.size)

    def serve_form(self):
        """Writes Content-Range as the request's header X-Form says."""
        self.part(self.start, form=self.headers["X-Form"])

    def serve_echo(self):
        self.page(200, f"{self.requestline}\n{self.headers}")

    def serve_missing(self):
        self.page(404)

    def serve_refused(self):
        """Answers with the status that the part after the behaviour names."""
        self.page(int(urllib.parse.urlsplit(self.path).path.split("/")[2]))

    def serve_lost(self):
        self.page(302, Location=f"/missing/{self.name}")

    def serve_moved(self):
        self.page(302, Location=f"/ranges/{self.name}")

    def serve_query(self):
        if self.path.endswith("?new"):
            return self.serve_ranges()
        self.page(302, Location=f"/query/{self.name}?new")

    def serve_to(self):
        """Redirects to where the request's header X-To says."""
        self.page(307, Location=self.headers["X-To"])

    def serve_circle(self):
        self.page(302, Location=f"/circle/{self.number}")

    def serve_private(self):
        logins = [f"Basic {base64.b64encode(login).decode()}" for login in (b"ann:p@ss:word", b"guest:")]
        if self.headers["Authorization"] in logins:
            return self.serve_ranges()
        self.page(401, WWW_Authenticate=f'Basic realm="{self.name}"')

    # These three answer the first request well, and a seek badly.

    def serve_forgetful(self):
        if self.start:
            return self.serve_plain()
        self.serve_ranges()

    def serve_shifted(self):
        self.part(max(self.start - 4, 0))

    def serve_failing(self):
        if self.start:
            return self.page(500, Content_Range=f"bytes {self.start}-{self.size - 1}/{self.size}")
        self.serve_ranges()

    def serve_late(self):
        self.part(self.start + 4)

    def serve_broken(self):
        self.part(self.start, FAULT_AT)
        self.close_connection = True

    def serve_capped(self):
        """Sends no more than FAULT_AT bytes at a time, and says so."""
        end = min(self.start + FAULT_AT, self.size)
        self.begin(206, Content_Length=end - self.start, Content_Range=f"bytes {self.start}-{end - 1}/{self.size}")
        self.send(self.start, end)

    def serve_stalled(self):
        self.part(self.start, FAULT_AT)
        self.serve_silent()

    def serve_silent(self):
        self.server.stopping.wait()
        self.close_connection = True

    def serve_radio(self):
        self.wfile.write(b"ICY 200 OK\r\nicy-name: Night Bells\r\ncontent-type: audio/mpeg\r\n\r\n")
        self.broadcast()

    def serve_bare(self):
        """A status line and no headers, so that only the end of the connection ends the body."""
        self.wfile.write(b"HTTP/1.0 200 OK\r\n\r\n")
        self.send(0, self.size)
        self.close_connection = True

    def serve_endless(self):
        self.begin(200, Connection="close")
        self.broadcast()

    def broadcast(self):
        while not self.server.stopping.is_set():
            self.send(0, self.size)


class WebServer(http.server.ThreadingHTTPServer):
    """Serves inside a with statement; with TLS when it is given a file that holds a key and its certificate."""

    def __init__(self, folder, identity=None):
        super().__init__(("127.0.0.1", 0), Handler)
        # So that what has been sent says something about what has been read.
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, CHUNK)
        self.folder, self.stopping, self.numbers = folder, threading.Event(), itertools.count(1)
        self.starts, self.sent = [], 0
        if identity:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(identity)
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)
        self.url = f"{'https' if identity else 'http'}://127.0.0.1:{self.server_port}"

    def __enter__(self):
        threading.Thread(target=self.serve_forever, args=[0.05]).start()
        return self

    def __exit__(self, *_):
        self.stopping.set()
        self.shutdown()
        self.server_close()
