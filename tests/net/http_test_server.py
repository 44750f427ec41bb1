#!/usr/bin/env python3
"""HTTP and HTTPS servers on 127.0.0.1 for the update tests.

usage: http_test_server.py ROOT STATEDIR LIFETIME_SECONDS

Serves the files of ROOT on two free ports of 127.0.0.1, one plain and one
over TLS with a certificate made here for the occasion (a test authority in
STATEDIR/ca.pem signs a certificate for IP 127.0.0.1). When both listen,
STATEDIR/ports holds "PLAIN TLS". The process ends by itself after
LIFETIME_SECONDS, whatever its clients do.

Besides the files, paths under /_/ misbehave on purpose:
  /_/status?code=N              answer N with an HTML body
  /_/redirect?to=URL&code=N     redirect (default 302) to URL, with an HTML body
  /_/hops?n=N&to=PATH           N redirects in a row on this server, then PATH
  /_/html302                    302 with an HTML body and no Location
  /_/partial?declared=D&send=S&hold=H
                                declare D bytes (none when D is absent), send
                                S bytes, wait H seconds, close
  /_/trickle?every=E&count=C    declare C bytes, then send one every E seconds
  /_/empty?code=N               answer N (default 200) without a body

Every request's path is added as a line to STATEDIR/requests, so that a test
can tell that a refused address was never asked for.
"""
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

MAX_HOLD = 60.0  # no handler keeps a connection longer than this


def make_certificates(state):
    def run(*args):
        subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, cwd=state)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Corvale test authority",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(state, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")


def handler_for(root, state):
    log_lock = threading.Lock()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def log_message(self, *args):
            pass

        def html(self, code, extra_headers=()):
            body = b"<html><body><h1>%d</h1><p>Not the file.</p></body></html>" % code
            self.send_response(code)
            for name, value in extra_headers:
                self.send_header(name, value)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            with log_lock, open(os.path.join(state, "requests"), "a") as log:
                log.write(self.path + "\n")
            url = urllib.parse.urlsplit(self.path)
            if not url.path.startswith("/_/"):
                return super().do_GET()
            q = {k: v[-1] for k, v in urllib.parse.parse_qs(url.query).items()}
            route = url.path[3:]
            try:
                if route == "status":
                    self.html(int(q.get("code", "500")))
                elif route == "redirect":
                    self.html(int(q.get("code", "302")), [("Location", q["to"])])
                elif route == "hops":
                    n = int(q["n"])
                    to = q["to"] if n <= 0 else "/_/hops?" + urllib.parse.urlencode(
                        {"n": n - 1, "to": q["to"]})
                    self.html(302, [("Location", to)])
                elif route == "empty":
                    code = int(q.get("code", "200"))
                    self.send_response(code)
                    if code != 204:
                        self.send_header("Content-Length", "0")
                    self.end_headers()
                elif route == "html302":
                    self.html(302)
                elif route == "partial":
                    self.send_response(200)
                    if "declared" in q:
                        self.send_header("Content-Length", q["declared"])
                    self.end_headers()
                    self.wfile.write(b"x" * int(q.get("send", "0")))
                    self.wfile.flush()
                    time.sleep(min(float(q.get("hold", "0")), MAX_HOLD))
                elif route == "trickle":
                    count = int(q.get("count", "10"))
                    every = float(q.get("every", "1"))
                    self.send_response(200)
                    self.send_header("Content-Length", str(count))
                    self.end_headers()
                    started = time.monotonic()
                    for _ in range(count):
                        if time.monotonic() - started > MAX_HOLD:
                            break
                        self.wfile.write(b"t")
                        self.wfile.flush()
                        time.sleep(every)
                else:
                    self.html(404)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass  # the client gave up, as it should

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that give up or refuse the certificate are the point of
        # several tests, not errors of the server.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


def main():
    root, state, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
    # Whatever happens, the servers do not outlive their test.
    threading.Timer(lifetime, lambda: os._exit(0)).start()

    make_certificates(state)
    handler = handler_for(root, state)
    plain = Server(("127.0.0.1", 0), handler)
    secure = Server(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(state, "server.pem"), os.path.join(state, "server.key"))
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()

    ports = os.path.join(state, "ports")
    with open(ports + ".tmp", "w") as out:
        out.write("%d %d" % (plain.server_address[1], secure.server_address[1]))
    os.rename(ports + ".tmp", ports)
    threading.Event().wait()


if __name__ == "__main__":
    main()
