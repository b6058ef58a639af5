#!/usr/bin/env python3
"""A small DX cluster node for the tests, on 127.0.0.1, speaking as DXSpider and CC Cluster do.

Debian packages no cluster server, so the tests talk to this one. Each role listens on a port
of its own:

  --dxspider PORT  "login: " prompt, a greeting, then spot lines of every shape the nodes send
                   (DXSpider's and the RBN's "DX de" lines, BEL and ANSI codes, a 10 GHz line,
                   a frequency in MHz), a line cut in half whose rest comes a moment later, a
                   line of 2,000 characters, binary noise and a line that does not read; then
                   it stays silent with the connection open. A call with DROP in it is served
                   differently: its first connection sends one spot and half a line and is
                   dropped, each later one sends one spot and stays open. A call with BURST in
                   it gets BURST_SPOTS spot lines in one send, 144000.0 kHz and up by 0.1 kHz
                   a line, and the connection stays open.
  --cc PORT        "Please enter your call: " and CC Cluster's CC11 lines.
  --silent PORT    accepts and never says anything.

Every spot line here was written for the tests in the nodes' real formats.
"""

import argparse
import socket
import threading
import time

GREETING = (
    b"Hello %s, this is TEST-1 in Testland running DXSpider V1.57\r\n"
    b"Capabilities: ve7cc rbn\r\n"
    b"Cluster: 12 nodes, 3 local / 250 total users  Max users 400  Uptime 12 03:14\r\n"
)

SPOTS = [
    b"DX de DJ9YE:     50313.0  OH6OKSA      JO43HV<ES>KP32EQ FT8 mni tnx Q 0849Z JO43\x07\x07\r\n",
    b"DX de SM6FHZ:   144174.0  G4DEZ        IO91WM <TR> JO57TQ FT8 tks QSO  1912Z\r\n",
    b"\x1b[1;33mDX de G4ALN:  10368100.0  F6DKW        IN97QI<TR>IO91VL 559      1402Z IO91\x1b[0m\r\n",
    b"DX de PA3ABC:     144.300  ON4XYZ       JO20 SSB 59 via MS <MS> 1503Z\r\n",
    b"DX de EA5WU-#:    14025.0  OH1LA        CW    15 dB  24 WPM  CQ      0805Z\r\n",
    b"DX de DK8NE-#:    50090.0  9A1CCY       CW     8 dB  19 WPM  BEACON  0807Z\r\n",
]
CUT_FIRST = b"DX de OK1KIR:    1296.040  VK4"
CUT_REST = b"CDI       QG62 <EME> 0120Z\r\n"
BAD = [
    b"DX de X: 50313.0 OH6OKSA " + b"x" * 2000 + b" 0849Z\r\n",
    bytes(b for b in range(32) if b != 10) + b"\xff\xfe\xfd DX\x00 de\r\n",
    b"DX de DJ9YE:     50.3l3  OH6OKSA      FT8 0849Z\r\n",
]
AFTER = [
    b"DX de DL1ABC:   432200.0  DK2XY        jo31ab<TR>jo62qm 55 1234Z\r\n",
    b"%s de TEST-1 13-Dec-2026 2200Z dxspider >\r\n",
]
CC_SPOTS = [
    b"CC11^50313.0^OH6OKSA^13-Dec-2026^0849Z^JO43HV<ES>KP32EQ FT8^DJ9YE^123^^EA7URF-5^14^"
    b"28^18^15^^^Germany-DL^Finland-OH^KP32^JO43^\r\n",
    b"CC11^7074^AE1AA^12-Dec-2025^0019Z^FT8  -14 dB 1562 Hz^N2CR-#^1^^RBNFT8^8^5^8^5^NH^NJ^K^"
    b"K^FN43^FN20^40^43.5/71^\r\n",
    b"CC12^TEST-1^a talk line^\r\n",
]

BURST_SPOTS = 5000

drops = {}
drops_lock = threading.Lock()


def read_call(conn):
    """The call the client answers the prompt with, or None when it hangs up first."""
    data = b""
    conn.settimeout(30)
    while b"\n" not in data:
        try:
            chunk = conn.recv(256)
        except OSError:
            return None
        if not chunk:
            return None
        data += chunk
    return data.split(b"\n")[0].strip()


def hold(conn):
    """Keeps the connection open and silent until the client closes it."""
    conn.settimeout(None)
    try:
        while conn.recv(256):
            pass
    except OSError:
        pass


def serve_dxspider(conn):
    conn.sendall(b"\r\nTEST-1 DX cluster\r\n\r\nlogin: ")
    call = read_call(conn)
    if call is None:
        return
    conn.sendall(GREETING % call)
    if b"DROP" in call.upper():
        with drops_lock:
            drops[call] = drops.get(call, 0) + 1
            first = drops[call] == 1
        if first:
            conn.sendall(SPOTS[0] + CUT_FIRST)
            time.sleep(0.2)
            return
        conn.sendall(AFTER[0])
        hold(conn)
        return
    if b"BURST" in call.upper():
        conn.sendall(b"".join(
            b"DX de EA5WU-#:   %.1f  DL1ABC       CW    15 dB  24 WPM  CQ      0805Z\r\n"
            % (144000 + i / 10) for i in range(BURST_SPOTS)))
        hold(conn)
        return
    for line in SPOTS:
        conn.sendall(line)
    conn.sendall(CUT_FIRST)
    time.sleep(0.3)
    conn.sendall(CUT_REST)
    for line in BAD:
        conn.sendall(line)
    conn.sendall(AFTER[0] + AFTER[1] % call)
    hold(conn)


def serve_cc(conn):
    conn.sendall(b"Welcome to TEST-2 CC Cluster\r\nPlease enter your call: ")
    call = read_call(conn)
    if call is None:
        return
    conn.sendall(b"Hello %s\r\n" % call)
    for line in CC_SPOTS:
        conn.sendall(line)
    hold(conn)


def serve_silent(conn):
    hold(conn)


def listen(port, serve):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(16)

    def accept_loop():
        while True:
            conn, _ = server.accept()

            def run(c=conn):
                try:
                    serve(c)
                except OSError:
                    pass
                finally:
                    c.close()

            threading.Thread(target=run, daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dxspider", type=int, required=True)
    parser.add_argument("--cc", type=int, required=True)
    parser.add_argument("--silent", type=int, required=True)
    args = parser.parse_args()
    listen(args.dxspider, serve_dxspider)
    listen(args.cc, serve_cc)
    listen(args.silent, serve_silent)
    print("listening", flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
