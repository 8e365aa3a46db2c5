#!/usr/bin/env python3
"""Runs a scenario against a real HTTP server on a free port of 127.0.0.1 that stands in for the
newsletter endpoint, then checks what the server received.

    newsletter_server.py SKYGUARD SCENARIO ASSETS

The server answers by the "name" member of the body: "Late Lee" gets status 408, "Silent Sam"
gets no answer at all (the connection is held until the game gives up), anyone else gets 200.
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PATH = "/ads_mgmt/controllers/set_subscription.php"
ACCEPT = "Accept=text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"
EXPECTED_LAST = ('{"name":"Zo\u00eb \\"Ace\\" \\\\ O\'Neil","age":"30","gender":"female","game":"Skyguard",'
                 '"email":"zoe.oneil@example.co.uk","brand":"skyguard","platform":"android"}')
received = []


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode("utf-8")
        record = {"path": self.path, "type": self.headers.get("Content-Type"), "accept": self.headers.get("Accept"),
                  "body": body}
        received.append(record)
        name = json.loads(body).get("name")
        if name == "Silent Sam":
            # Hold the connection without a word until the client hangs up.
            start = time.monotonic()
            self.connection.settimeout(8)
            try:
                while self.connection.recv(1024):
                    pass
            except OSError:
                pass
            record["held"] = time.monotonic() - start
            self.close_connection = True
            return
        status = 408 if name == "Late Lee" else 200
        answer = b"subscribed" if status == 200 else b"timeout"
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


def fail(message):
    print("newsletter_server: " + message)
    sys.exit(1)


def main():
    skyguard, scenario, assets = sys.argv[1:4]
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with tempfile.TemporaryDirectory() as tmp:
        settings = os.path.join(tmp, "settings.toml")
        with open(settings, "w") as f:
            f.write('[subscription]\nendpoint = "http://127.0.0.1:%d"\n' % port)
        run = subprocess.run([skyguard, "--script", scenario, "--assets", assets, "--settings", settings,
                              "--seed", "1"], timeout=240)
    server.shutdown()
    if run.returncode != 0:
        fail("the scenario failed")
    names = [json.loads(r["body"])["name"] for r in received]
    if names != ["Late Lee", "Silent Sam", "Zo\u00eb \"Ace\" \\ O'Neil"]:
        fail("requests received: %r" % names)
    for r in received:
        if r["path"] != PATH or r["type"] != "application/json" or r["accept"] != ACCEPT:
            fail("request line or headers: %r" % r)
    if received[-1]["body"] != EXPECTED_LAST:
        fail("body %r, expected %r" % (received[-1]["body"], EXPECTED_LAST))
    held = received[1].get("held")
    if held is None or held > 3.5:
        fail("the game waited %r s for the silent server" % held)
    print("newsletter_server: 3 requests as expected; the silent one was given up after %.2f s" % held)


if __name__ == "__main__":
    main()
