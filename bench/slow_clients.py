#!/usr/bin/env python3
"""Ordinary requests served beside slow clients, for one or more content-server programs.

Each slow client opens a connection and sends a request head one byte a second, never ending
it. Beside them, ordinary clients ask for a small file: 24 one after another (5 s each, within
25 s) and 200 at once, each from an address of its own. Slow clients come from one address
(127.0.0.2) or from one address each (127.0.2.x). All of 127/8 is loopback on Linux.

    bench/slow_clients.py build/asan/tools/tailor-content-server [OTHER-SERVER ...]
"""
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time


def start(server, root):
    proc = subprocess.Popen([server, "--root", root, "--port", "0"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    base = proc.stdout.readline().strip()
    return proc, int(base.rsplit(":", 1)[1])


def connect(port, source, timeout):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def fetch(port, source, timeout):
    """True when the file comes back whole within `timeout` seconds."""
    try:
        s = connect(port, source, timeout)
        s.sendall(b"GET /hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        reply = b""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            piece = s.recv(4096)
            if not piece:
                break
            reply += piece
        s.close()
        return reply.startswith(b"HTTP/1.1 200") and reply.endswith(b"hello")
    except OSError:
        return False


class SlowClients:
    def __init__(self, port, count, many):
        self.socks, self.stop = [], threading.Event()
        for i in range(count):
            source = "127.0.2.%d" % (1 + i) if many else "127.0.0.2"
            try:
                s = connect(port, source, 1)
                s.setblocking(False)
                s.send(b"GET /hello.txt HTTP/1.1\r\nX-Slow: ")
                self.socks.append(s)
            except OSError:
                pass
        self.thread = threading.Thread(target=self.trickle)
        self.thread.start()

    def trickle(self):
        while not self.stop.wait(1.0):
            for s in self.socks:
                try:
                    s.send(b"a")
                except OSError:
                    pass

    def close(self):
        self.stop.set()
        self.thread.join()
        for s in self.socks:
            s.close()


def measure(server, root, slow, many):
    proc, port = start(server, root)
    time.sleep(0.2)
    clients = SlowClients(port, slow, many)
    time.sleep(1.0)  # the slow ones take their places first
    served_in_turn, window = 0, time.monotonic() + 25
    for _ in range(24):
        if time.monotonic() >= window:
            break
        served_in_turn += fetch(port, "127.0.0.1", min(5, max(0.1, window - time.monotonic())))
    results = [False] * 200

    def one(i):
        results[i] = fetch(port, "127.0.1.%d" % (1 + i), 10)

    threads = [threading.Thread(target=one, args=(i,)) for i in range(200)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    clients.close()
    proc.terminate()
    proc.wait()
    return served_in_turn, sum(results)


def main():
    servers = sys.argv[1:]
    if not servers:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "hello.txt"), "w") as f:
            f.write("hello")
        print("%-40s %5s %-6s %10s %12s" % ("server", "slow", "from", "24 in turn", "200 at once"))
        for server in servers:
            for slow, many in ((0, False), (64, False), (100, False), (100, True)):
                in_turn, at_once = measure(server, root, slow, many)
                print("%-40s %5d %-6s %7d/24 %8d/200" % (server[-40:], slow, "many" if many else "one",
                                                         in_turn, at_once), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
