"""A web server on loopback. The first part of a path says how it behaves, and the last what it serves.

A number serves so many bytes in which each 32-bit word holds its own index, made as they are sent; any other name is
a file of the folder. It writes as fast as the socket takes, unless paced, and counts what it has written.
"""

import array
import base64
import contextlib
import functools
import http.server
import itertools
import re
import socket
import ssl
import struct
import threading
import time
import urllib.parse

CHUNK = 16384
FAULT_AT = 100_000
OVERRUN = 5_000
# Bytes of another resource in place of those of the counting one.
INVERTED = bytes(range(255, -1, -1))
# When the clock of a server that stamps its answers begins: 1 June 2020.
STAMPED_SINCE = 1_590_969_600

# Made a block at a time, so that a server can send them as fast as WinInet reads: the low half of each word in a
# block is its place there, and the high half the block's number, up to 16 GiB.
WORDS = 1 << 16
LOW_HALVES = array.array("H", itertools.chain.from_iterable((word, 0) for word in range(WORDS)))


@functools.lru_cache(maxsize=16)
def block(number):
    words = LOW_HALVES[:]
    words[1::2] = array.array("H", [number]) * WORDS
    return words.tobytes()


def counting(start, end):
    pieces = []
    while start < end:
        number, offset = divmod(start, 4 * WORDS)
        pieces.append(block(number)[offset:offset + end - start])
        start += len(pieces[-1])
    return b"".join(pieces)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    pause = 0
    clock = None
    undated = False

    def log_message(self, *_):
        pass

    def handle(self):
        with contextlib.suppress(OSError):  # Clients hang up when they have enough.
            super().handle()

    def do_GET(self):
        self.clock, self.undated = None, False
        # A proxy is asked for the whole URL.
        _, behaviour, *_, self.name = urllib.parse.urlsplit(self.path).path.split("/")
        first, last = re.fullmatch(r"bytes=(\d+)-(\d*)", self.headers["Range"]).groups()
        self.start, self.stop = int(first), int(last) + 1 if last else float("inf")
        self.number = next(self.server.numbers)
        self.server.starts.append(self.start)
        self.server.sent_by_request[self.number] = 0
        if self.name.isdigit():
            self.size, self.content = int(self.name), counting
        else:
            data = (self.server.folder / self.name).read_bytes()
            self.size, self.content = len(data), lambda start, end: data[start:end]
        getattr(self, "serve_" + behaviour)()

    do_HEAD = do_GET

    def begin(self, status, **headers):
        if self.undated:
            self.send_response_only(status)
        else:
            self.send_response(status)
        for name, value in {**headers, "X_Request": self.number, "x_padded": "  a: b  "}.items():
            self.send_header(name.replace("_", "-"), value)
        self.end_headers()

    def date_time_string(self, timestamp=None):
        """The time of the answer, which its Date tells: now, unless the behaviour sets a clock of its own."""
        return super().date_time_string(self.clock if timestamp is None else timestamp)

    def page(self, status, text="An error page.", **headers):
        self.begin(status, Content_Length=len(text), **headers)
        self.wfile.write(text.encode())

    def send(self, start, end):
        for at in range(start, end if self.command == "GET" else 0, CHUNK):
            data = self.content(at, min(at + CHUNK, end))
            self.wfile.write(data)
            self.server.sent_by_request[self.number] += len(data)
            time.sleep(self.pause)

    def part(self, start, end=None, form="bytes {0}-{1}/{2}", **headers):
        """The range asked for, as far as the resource goes, or only up to `end`."""
        stop = min(self.stop, self.size)
        self.begin(206, Content_Length=stop - start, Content_Range=form.format(start, stop - 1, self.size), **headers)
        self.send(start, min(stop if end is None else end, stop))

    def serve_ranges(self):
        if self.start >= self.size:
            return self.page(416, Content_Range=f"bytes */{self.size}")
        self.part(self.start)

    def serve_paced(self):
        """Like a real network. On closing, WinInet reads on for as long as it need not wait."""
        self.pause = 0.02
        # So that what has been sent says something about what has been read.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, CHUNK)
        self.serve_ranges()

    def serve_plain(self):
        self.begin(200, Content_Length=self.size)
        self.send(0, self.size)

    def serve_form(self):
        """Writes Content-Range as the request's header X-Form says."""
        if self.start >= self.size:
            return self.page(416, Content_Range="bytes */*")
        self.part(self.start, form=self.headers["X-Form"])

    def serve_sent(self):
        """How many bytes of resources the server has written so far."""
        self.page(200, str(self.server.sent))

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

    def serve_overrunning(self):
        """Answers its first request well, and states every later range as running on OVERRUN bytes past the end of the
        resource, as a server that miscounts does."""
        if self.uses() == 1:
            return self.serve_ranges()
        stop = self.size + OVERRUN
        self.begin(206, Content_Length=stop - self.start, Content_Range=f"bytes {self.start}-{stop - 1}/{self.size}")
        self.send(self.start, stop)
        self.close_connection = True

    def serve_late(self):
        self.part(self.start + 4)

    def serve_broken(self):
        self.part(self.start, FAULT_AT)
        self.close_connection = True

    def serve_interrupted(self):
        """Breaks off at FAULT_AT once: asked again from there, it sends the rest."""
        if self.start >= FAULT_AT:
            return self.serve_ranges()
        self.serve_broken()

    def serve_cut(self):
        """Serves the whole resource as `plain` does, and breaks off at its half, every time."""
        self.begin(200, Content_Length=self.size)
        self.send(0, self.size // 2)
        self.close_connection = True

    def serve_halved(self):
        """Breaks off at the half of the resource once: asked again, it serves it whole."""
        if self.uses() > 1:
            return self.serve_plain()
        self.serve_cut()

    def serve_ending(self):
        """Breaks off for good at the offset that the part after the behaviour names."""
        self.part(self.start, int(urllib.parse.urlsplit(self.path).path.split("/")[2]))
        self.close_connection = True

    def serve_replaced(self):
        """Serves the first window of a resource, and any later one as the part after the behaviour says ("200-etag",
        "206-unsized+etag"): with that status, as an error page or as a resource of another length, ETag or
        Last-Modified, with a total of "*", or as this one; "undated" leaves out the Date of every answer, "fresh" gives
        other bytes with a Last-Modified that is the time of the answer, as a file just replaced has, and "open" sends
        the rest of the resource, whatever the range asked for."""
        status, differs = urllib.parse.urlsplit(self.path).path.split("/")[2].split("-")
        differs = differs.split("+")
        self.undated = "undated" in differs
        facts = {"ETag": '"one"', "Last_Modified": "Mon, 01 Jun 2020 10:00:00 GMT"}
        if self.start == 0:
            return self.part(0, **facts)
        if "page" in differs:
            return self.page(int(status), "<html>" + "-" * 199_987 + "</html>")
        changes = {"etag": {"ETag": '"two"'}, "modified": {"Last_Modified": "Tue, 02 Jun 2020 10:00:00 GMT"}}
        for change in differs:
            facts |= changes.get(change, {})
        if "fresh" in differs:
            facts["Last_Modified"] = self.date_time_string()
            self.content = lambda start, end: counting(start, end).translate(INVERTED)
        if "open" in differs:
            self.stop = float("inf")
        self.size += "length" in differs
        if status == "200":
            self.begin(200, Content_Length=self.size, **facts)
            return self.send(0, self.size)
        self.part(self.start, form="bytes {0}-{1}/*" if "unsized" in differs else "bytes {0}-{1}/{2}", **facts)

    def serve_stamped(self):
        """Gives each answer a Last-Modified as many seconds before its Date as the part after the behaviour says, as
        servers that make their answers do. Its clock moves on a second with every answer."""
        lag = int(urllib.parse.urlsplit(self.path).path.split("/")[2])
        self.clock = STAMPED_SINCE + self.number
        if self.start >= self.size:
            return self.page(416, Content_Range=f"bytes */{self.size}")
        self.part(self.start, Last_Modified=self.date_time_string(self.clock - lag))

    def serve_halving(self):
        """Breaks off every answer half way through the range that it was asked for. Asked again from there each time,
        it sends all but the last byte."""
        if self.start >= self.size:
            return self.page(416, Content_Range=f"bytes */{self.size}")
        self.part(self.start, (self.start + min(self.stop, self.size)) // 2)
        self.close_connection = True

    def serve_relenting(self):
        """Breaks off at FAULT_AT, and sends nothing the first time it is asked from there; after that, the rest."""
        if self.start < FAULT_AT:
            return self.serve_broken()
        if self.uses() == 1:
            self.part(self.start, self.start)
            self.close_connection = True
            return None
        return self.serve_ranges()

    def serve_emptied(self):
        """Breaks off its first answer half way through its range, and sends nothing of any later one."""
        first = self.uses() == 1
        self.part(self.start, (self.start + min(self.stop, self.size)) // 2 if first else self.start)
        self.close_connection = True

    def serve_signed(self):
        """Redirects to a location that answers twice, and then as the part after the behaviour says: "403", or
        "silent", with no answer at all. Every redirect leads to a new location."""
        expiry = urllib.parse.urlsplit(self.path).path.split("/")[2]
        self.page(302, Location=f"/expiring/{expiry}/{self.number}/{self.name}")

    def serve_expiring(self):
        if self.uses() <= 2:
            return self.serve_ranges()
        if urllib.parse.urlsplit(self.path).path.split("/")[2] == "403":
            return self.page(403)
        self.close_connection = True

    def uses(self):
        """How often this path has been asked for, this time included."""
        path = urllib.parse.urlsplit(self.path).path
        self.server.uses[path] = self.server.uses.get(path, 0) + 1
        return self.server.uses[path]

    def serve_capped(self):
        """Sends no more than FAULT_AT bytes at a time, and says so."""
        end = min(self.start + FAULT_AT, self.stop, self.size)
        self.begin(206, Content_Length=end - self.start, Content_Range=f"bytes {self.start}-{end - 1}/{self.size}")
        self.send(self.start, end)

    def serve_stalled(self):
        self.part(self.start, FAULT_AT)
        self.serve_silent()

    def serve_silent(self):
        self.server.stopping.wait()
        self.close_connection = True

    def serve_mute(self):
        """Reads the request and hangs up without a word."""
        self.close_connection = True

    def serve_reset(self):
        """Hangs up on the request with a reset, as a server that fails does. It waits a moment first, so that the reset
        finds WinInet waiting for the answer: under Wine, one that comes sooner is at times taken for an empty answer."""
        time.sleep(0.5)
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()
        self.close_connection = True

    def serve_radio(self):
        self.wfile.write(b"ICY 200 OK\r\nicy-name: Night Bells\r\ncontent-type: audio/mpeg\r\n\r\n")
        self.broadcast()

    def serve_bare(self):
        """A status line and no headers, so that only the end of the connection ends the body."""
        self.wfile.write(b"HTTP/1.0 200 OK\r\n\r\n")
        self.send(0, self.size)
        self.close_connection = True

    def serve_chunked(self):
        """The whole resource in chunks, without a length."""
        self.begin(200, Transfer_Encoding="chunked")
        for at in range(0, self.size, CHUNK):
            data = self.content(at, min(at + CHUNK, self.size))
            self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
        self.wfile.write(b"0\r\n\r\n")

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
        self.folder, self.stopping, self.numbers = folder, threading.Event(), itertools.count(1)
        self.starts, self.sent_by_request = [], {}
        self.uses = {}
        self.connections = 0
        if identity:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(identity)
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)
        self.url = f"{'https' if identity else 'http'}://127.0.0.1:{self.server_port}"

    def process_request(self, request, client_address):
        self.connections += 1
        super().process_request(request, client_address)

    @property
    def sent(self):
        return sum(self.sent_by_request.values())

    def __enter__(self):
        threading.Thread(target=self.serve_forever, args=[0.05]).start()
        return self

    def __exit__(self, *_):
        self.stopping.set()
        self.shutdown()
        self.server_close()
