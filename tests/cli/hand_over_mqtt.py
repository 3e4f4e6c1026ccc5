#!/usr/bin/env python3
"""Takes the messages that the program publishes: with a broker of a few lines, which can be made to fail, and with
mosquitto, where it is installed.

usage: hand_over_mqtt.py PROGRAM SCRATCH

Exit code 77: there is nothing to test here, because the module of MQTT was not built.
"""
import json
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import threading
import time

from handing import expect, finish, make_parts, program, run, scratch


class Broker:
    """Takes clients one after another; acknowledges `limit` messages of each, then cuts the connection."""

    def __init__(self, limits, stays=True):
        self.server = socket.create_server(("127.0.0.1", 0))
        self.place = f"mqtt://127.0.0.1:{self.server.getsockname()[1]}/line/3"
        self.messages = []
        self.limits, self.stays = limits, stays
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        for limit in self.limits:
            client, _ = self.server.accept()
            with client, client.makefile("rb") as stream:
                self.talk(client, stream, limit)
        self.server.close()

    def talk(self, client, stream, limit):
        while limit is None or limit > 0:
            head = stream.read(1)
            if not head:
                return
            length = shift = 0
            while True:
                byte = stream.read(1)[0]
                length |= (byte & 127) << shift
                shift += 7
                if byte < 128:
                    break
            body = stream.read(length)
            if head[0] >> 4 == 1:  # CONNECT
                client.sendall(b"\x20\x02\x00\x00")
            elif head[0] >> 4 == 3:  # PUBLISH
                assert head[0] >> 1 & 3 == 1, "quality of service"
                end = 2 + int.from_bytes(body[:2], "big")
                assert body[2:end] == b"line/3", "topic"
                self.messages.append(body[end + 2:].decode())  # before its sender may go on
                client.sendall(b"\x40\x02" + body[end:end + 2])
                limit = None if limit is None else limit - 1
            elif head[0] >> 4 == 14:  # DISCONNECT
                return


def match(count):
    return ["match", *[f"p{1 + i % 3}.csv" for i in range(count)], "--template", "t.json"]


def test_broker():
    lines = run(*match(200), "--jsonl").out.splitlines()
    broker = Broker([None])
    done = run(*match(200), "--mqtt", broker.place)
    expect(broker.messages == lines, "each result once, in order")
    expect("200 results published" in done.err, done.err)
    plain = run(*match(200)).out
    expect(done.out == plain, "the usual output")

    # A train: a message for each wheelset, as in the JSON.
    run("simulate", "pass", "--out", "train", "--wheelsets", 2)
    words = ["wheels", "pass", "train", "--no-pictures", "--out", "wheels"]
    broker = Broker([None])
    wheelsets = json.loads(run(*words, "--json", "--mqtt", broker.place).out)["wheelsets"]
    expect(len(wheelsets) == 2 and [json.loads(message) for message in broker.messages] == wheelsets, f"{len(broker.messages)} wheelsets")
    done = run(*words, "--mqtt", broker.place, code=2)  # it has gone
    expect("no connection" in done.err and "2 wheelset(s)" in done.out, done.err)

    # Connections that are cut: everything comes, some of it twice.
    broker = Broker([20, 0, 30, None])
    done = run(*match(200), "--mqtt", broker.place)
    expect(set(broker.messages) == set(lines) and "200 results published" in done.err, f"cut connections: {done.err}")

    # A broker that goes: all results are printed, the message says how many it has, the exit code is 2.
    broker = Broker([20])
    done = run(*match(200), "--mqtt", broker.place, code=2)
    said = re.search(r"(\d+) messages without acknowledgement of the broker, (\d+) acknowledged", done.err)
    # The end of the connection may overtake the last acknowledgements.
    expect(done.out == plain and said and 0 < int(said[1]) <= 100 and int(said[2]) <= 20, f"a broker that goes: {done.err}")
    place = broker.place.replace("//", "//user:secret@")
    done = run(*match(2), "--mqtt", place, code=2)
    expect(done.out == run(*match(2)).out and "no connection" in done.err and "secret" not in done.err, done.err)
    for refused in ("mqtt://h", "mqtt://h/", "mqtt://h/a/+", "mqtt://h/a#b", "mqtt:///t", "http://h/t", "h/t", "mqtt://h:0/t"):
        done = run("match", "p1.csv", "--template", "t.json", "--mqtt", refused, code=2)
        expect("--mqtt" in done.err and not done.out, f"{refused}: {done.err}")


def free_port():
    with socket.create_server(("127.0.0.1", 0)) as server:
        return server.getsockname()[1]


def start_mosquitto(mosquitto, port, settings):
    pathlib.Path("broker.conf").write_text(f"listener {port} 127.0.0.1\n" + settings)
    log = open("broker.log", "wb")
    broker = subprocess.Popen([mosquitto, "-c", "broker.conf"], stdout=log, stderr=log)
    for _ in range(200):
        if broker.poll() is not None:
            break
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return broker
        except OSError:
            time.sleep(0.05)
    broker.kill()
    sys.exit("mosquitto does not start: " + pathlib.Path("broker.log").read_text())


def test_mosquitto():
    path = os.environ.get("PATH", "/usr/bin:/bin") + ":/usr/sbin"
    programs = [shutil.which(name, path=path) for name in ("mosquitto", "mosquitto_passwd", "mosquitto_sub", "openssl", "stdbuf")]
    mosquitto, passwd, sub, openssl, line_by_line = programs
    if not all(programs):
        print("mosquitto, its clients or openssl are not installed: tried with a broker of this test only")
        return
    subprocess.run([passwd, "-b", "-c", "users", "line", "a:b/c@d"], check=True, capture_output=True)
    os.chmod("users", 0o644)
    subprocess.run([openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "key.pem",
                    "-out", "cert.pem", "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, capture_output=True)
    os.chmod("key.pem", 0o644)
    port, secure = free_port(), free_port()
    broker = start_mosquitto(mosquitto, port, f"allow_anonymous false\npassword_file {scratch}/users\nuser root\n"
                             f"listener {secure} 127.0.0.1\ncertfile {scratch}/cert.pem\nkeyfile {scratch}/key.pem\n")
    user = "line:a%3Ab%2Fc%40d@"
    try:
        for scheme, number, environment in (("mqtt", port, {}), ("mqtts", secure, {"SSL_CERT_FILE": f"{scratch}/cert.pem"})):
            lines = run(*match(5), "--jsonl").out.splitlines()
            reader = subprocess.Popen([line_by_line, "-oL", sub, "-h", "127.0.0.1", "-p", str(port), "-u", "line", "-P", "a:b/c@d", "-q", "1", "-d",
                                       "-t", "line/\u00e4 3", "-C", "5", "-W", "60"], stdout=subprocess.PIPE)
            while b"SUBACK" not in (line := reader.stdout.readline()) and line:
                pass
            run(*match(5), "--mqtt", f"{scheme}://{user}127.0.0.1:{number}/line/%C3%A4%203", env=dict(os.environ, **environment))
            got = [line for line in reader.communicate()[0].decode().splitlines() if line.startswith("{")]
            expect(got == lines, f"{scheme}: {len(got)} messages")
        done = run(*match(1), "--mqtt", f"mqtt://line:wrong@127.0.0.1:{port}/t", code=2)
        expect("not authorised" in done.err and "wrong" not in done.err and "p1.csv" in done.out, done.err)
        done = run(*match(1), "--mqtt", f"mqtts://{user}127.0.0.1:{secure}/t", code=2)  # a certificate nobody vouches for
        expect("does the system trust the certificate" in done.err.lower(), done.err)
        done = run(*match(1), "--mqtt", f"mqtt://{user}127.0.0.1:{secure}/t", code=2)
        expect("with TLS or without" in done.err, done.err)
    finally:
        broker.terminate()
        broker.wait(20)


make_parts()
if "which is not there" in subprocess.run([program, *match(1), "--mqtt", "mqtt://127.0.0.1:1/t"], capture_output=True,
                                          text=True).stderr:
    print("the module of MQTT was not built")
    sys.exit(77)
test_broker()
test_mosquitto()
finish()
