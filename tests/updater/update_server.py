#!/usr/bin/env python3
"""A small web server for the updater's tests: serves the files of a folder, answers byte ranges,
and takes a first path part that changes its manners:
  /plain/NAME     the file, with ranges
  /throttle/NAME  the file with ranges, 16 KiB every 20 ms
  /trickle/NAME   the file with ranges, 16 KiB every 500 ms
  /norange/NAME   the whole file whatever range is asked for
  /empty/NAME     200 with no body
Prints the port on its first line, then serves until killed."""

import http.server
import os
import sys
import time

ROOT = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.split("/", 2)
        if len(parts) < 3:
            self.send_error(404)
            return
        manner, name = parts[1], parts[2]
        path = os.path.join(ROOT, name)
        if manner == "empty":
            self.send_response(200)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "/" in name or not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        start = 0
        ask = self.headers.get("Range")
        if ask and manner != "norange" and ask.startswith("bytes="):
            start = int(ask[6:].split("-")[0])
            if start >= len(data):
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % len(data))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        else:
            self.send_response(200)
        body = data[start:]
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        pause = {"throttle": 0.02, "trickle": 0.5}.get(manner)
        step = 16384 if pause else len(body) or 1
        for i in range(0, len(body), step):
            try:
                self.wfile.write(body[i:i + step])
            except (BrokenPipeError, ConnectionResetError):
                return
            if pause:
                time.sleep(pause)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
