#!/usr/bin/env python3
"""Reads back what the program hands on: AQDEF files by the published list of fields, QIF, JSON lines, MQTT messages.

usage: hand_over.py files|mqtt PROGRAM SCRATCH

Exit code 77: there is nothing to test here, because the module of MQTT was not built.
"""
import datetime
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
import xml.etree.ElementTree

kind, program, scratch = sys.argv[1], os.path.abspath(sys.argv[2]), pathlib.Path(sys.argv[3])
scratch = scratch.resolve() / kind
shutil.rmtree(scratch, ignore_errors=True)
scratch.mkdir(parents=True)
os.chdir(scratch)
faults = []
checks = 0


def expect(is_true, what):
    global checks
    checks += 1
    if not is_true:
        faults.append(what)


def run(*words, code=0, **more):
    done = subprocess.run([program, *map(str, words)], capture_output=True, timeout=100, **more)
    done.out, done.err = done.stdout.decode(), done.stderr.decode()
    expect(done.returncode == code, f"{' '.join(map(str, words))[-200:]}: exit code {done.returncode}, not {code}: {done.err}")
    return done


# ---- AQDEF: an independent reader. The longest text of a field, and its type: A text, I whole number, F number, D date.
FIELDS = {"K0001": "F22", "K0002": "I5", "K0004": "D20", "K0008": "I10", "K0009": "A255", "K0010": "I10", "K0014": "A40",
          "K0100": "I5", "K1001": "A30", "K1002": "A80", "K1204": "D20", "K1206": "A40", "K1222": "A40", "K1231": "A20",
          "K1900": "A255", "K2001": "A20", "K2002": "A80", "K2004": "I5", "K2022": "I5", "K2101": "F22", "K2110": "F22",
          "K2111": "F22", "K2120": "I3", "K2121": "I3", "K2142": "A20", "K2900": "A255"}


def converted(key, text):
    kind_of, length = FIELDS[key][0], int(FIELDS[key][1:])
    if len(text) > length or not text or text != text.strip() or any(ord(c) < 32 for c in text):
        raise ValueError(f"{key}: {text!r} does not fit {FIELDS[key]}")
    if kind_of == "D":
        return datetime.datetime.strptime(text, "%d.%m.%Y/%H:%M:%S")
    return {"I": int, "F": float, "A": str}[kind_of](text)


def read_aqdef(name):
    content = pathlib.Path(name).read_bytes()
    has_mark = content.startswith(b"\xef\xbb\xbf")
    text = content[3:].decode("utf-8") if has_mark else content.decode("ascii")
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""):
        raise ValueError("line ends")
    total, part, characteristics, values = None, {}, {}, {}
    for line in text[:-2].split("\r\n"):
        match = re.fullmatch(r"(K\d{4})(?:/([1-9]\d*))? (.+)", line)
        if not match:
            raise ValueError(f"no field: {line!r}")
        key, number, value = match[1], int(match[2] or 0), converted(match[1], match[3])
        if key == "K0100":
            total = value
        elif key[1] == "1":
            part[key] = value
        elif key[1] == "2":
            characteristics.setdefault(number, {})[key] = value
        else:
            if number not in characteristics:
                raise ValueError(f"a value of no characteristic: {line!r}")
            of_one = values.setdefault(number, [])
            if key == "K0001" or not of_one:
                of_one.append({})
            of_one[-1][key] = value
    if total != len(characteristics) or sorted(characteristics) != list(range(1, total + 1)):
        raise ValueError(f"{total} characteristics were promised")
    return has_mark, part, [characteristics[i + 1] for i in range(total)], [values.get(i + 1, []) for i in range(total)]


def one_line(text, length):
    """As a field holds it."""
    return " ".join("".join(" " if ord(c) < 32 else c for c in text).split())[:length].strip()


def compare(name, results, serial=None):
    """An AQDEF file with the JSON of the same run; both have every profile."""
    mark, part, characteristics, values = read_aqdef(name)
    for i, characteristic in enumerate(characteristics):
        expect(len(values[i]) == len(results), f"{name}: {len(values[i])} values of {len(results)}")
        for value, profile in zip(values[i], results):
            measured = profile["measurements"][i] if profile["measurements"] else {"valid": False}
            expect(value["K0002"] == (0 if measured["valid"] else 255), f"{name}: attribute of {value}")
            if measured["valid"]:
                expect(abs(value["K0001"] - measured["value"]) <= 5e-15 * abs(measured["value"]), f"{name}: {value}")  # 15 digits
                expect(characteristic["K2002"] == one_line(measured["name"], 80), f"{name}: {characteristic}")
                expect(characteristic.get("K2142", "") == measured["unit"], f"{name}: unit of {characteristic}")
            else:
                expect(value.get("K0009"), f"{name}: a missing value without a reason: {value}")
            expect(value["K0014"] == (serial or one_line(profile["file"], 1000)[-40:].strip()), f"{name}: {value}")
            expect(abs(datetime.datetime.now() - value["K0004"]) < datetime.timedelta(days=1), f"{name}: time of {value}")
    return mark, part, characteristics


QIF = "{http://qifstandards.org/xsd/qif3}"
SUBSET = pathlib.Path(__file__).resolve().with_name("qif_subset.xsd")


def compare_qif(name, results, serial=None):
    """A QIF document with the JSON of the same run; both have every profile."""
    xmllint = shutil.which("xmllint")
    if xmllint:
        done = subprocess.run([xmllint, "--noout", "--schema", SUBSET, name], capture_output=True, text=True)
        expect(done.returncode == 0, f"{name}: {done.stderr[:600]}")
    root = xml.etree.ElementTree.parse(name).getroot()
    by_id = {e.get("id"): e for e in root.iter() if e.get("id")}
    expect(len(by_id) == sum(1 for e in root.iter() if e.get("id")) and int(root.get("idMax")) == max(map(int, by_id)), f"{name}: ids")
    for element in root.iter():
        expect(not element.get("n") or int(element.get("n")) == len(element), f"{name}: length of {element.tag}")
    for path, target in (("CharacteristicDefinitionId", "Definition"), ("CharacteristicNominalId", "Nominal"), ("CharacteristicItemId", "Item")):
        for element in root.iter(QIF + path):
            expect(element.text in by_id and by_id[element.text].tag.endswith(target), f"{name}: {path} {element.text}")
    parts = root.findall(f"{QIF}Results/{QIF}MeasurementResultsSet/{QIF}MeasurementResults")
    expect(len(parts) == len(results), f"{name}: {len(parts)} parts")
    for part, profile in zip(parts, results):
        component = by_id[part.find(f"{QIF}ActualComponentIds/{QIF}Id").text]
        expect(component.find(QIF + "SerialNumber").text == (serial or one_line(profile["file"], 1000)), f"{name}: serial number")
        measurements = list(part.find(f"{QIF}MeasuredCharacteristics/{QIF}CharacteristicMeasurements") or [])
        expected = [m for m in profile["measurements"] if m["unit"]] or [{"valid": False}] * len(measurements)
        expect(len(measurements) == len(expected), f"{name}: {len(measurements)} values")
        for element, value in zip(measurements, expected):
            status = element.find(f"{QIF}Status/{QIF}CharacteristicStatusEnum").text
            if not value["valid"]:
                expect(status == "INDETERMINATE" and element.find(QIF + "Value") is None and
                       element.find(QIF + "Description").text, f"{name}: a missing value")
                continue
            item = by_id[element.find(QIF + "CharacteristicItemId").text]
            expect(item.find(QIF + "Name").text == one_line(value["name"], 1000), f"{name}: name of {value}")
            measured = element.find(QIF + "Value")
            expect(abs(float(measured.text) - value["value"]) <= 1e-17 and "e" not in measured.text.lower(), f"{name}: {value}")
            expect(value["u"] is None or abs(float(measured.get("combinedUncertainty")) - value["u"]) <= 1e-17, f"{name}: u of {value}")
            expect(measured.get("linearUnit") == ("um" if value["unit"] == "um" else None), f"{name}: unit of {value}")
            expect({"mm": "Linear", "um": "Linear", "deg": "Angular", "mm2": "Area"}[value["unit"]] in element.tag, f"{name}: kind of {value}")
            verdict = {"good": "PASS", "OUT": "FAIL"}.get(value.get("verdict"), "NOT_ANALYZED")
            expect(status == verdict, f"{name}: status {status} of {value}")
    return root, by_id


def plan_of(file, tools, tolerances=None, name=""):
    pathlib.Path(file).write_text(json.dumps({"name": name, "units": "mm", "regions": [{"name": "R", "x": [-6, 6]}],
                                              "tools": tools, "tolerances": tolerances or {}}))


def means(count):
    return [{"kind": "mean", "name": f"m{i}", "of": "z", "region": "R"} for i in range(count)]


def make_parts():
    for i in range(1, 4):
        run("simulate", "profile", "--out", f"p{i}.csv", "--shape", "v-groove", "--noise", "0.02", "--seed", i)
    pathlib.Path("flat.csv").write_text("x,z\n50,0\n51,0\n52,0\n53,0\n")
    pathlib.Path("bad.csv").write_text("nothing\n")
    run("teach", "p1.csv", "--lines", "0,1,2,3", "--measure", "depth = shift 0.end 1.end -90 : 6 +- 0.5; top = length 1",
        "--out", "t.json")


def results_of(*words, code=0):
    return json.loads(run(*words, "--json", code=code).out)["profiles"]


def best(profiles):
    """Of "match": what the best assignment gives, where "measure" has it."""
    return [dict(profile, measurements=(profile["assignments"] or [{"measurements": []}])[0]["measurements"]) for profile in profiles]


def test_aqdef():
    # Profiles with and without the template, one that cannot be read; limits; serial number, operator, station.
    words = ["match", "p1.csv", "flat.csv", "p2.csv", "--template", "t.json"]
    results = best(results_of(*words, code=1))
    run(*words, "--aqdef", "a.dfq", "--operator", "Ann", "--station", "12", "--serial", "A17", code=1)
    mark, part, characteristics = compare("a.dfq", results, serial="A17")
    expect(not mark and part["K1001"] == "t" and part["K1222"] == "Ann" and part["K1206"] == "12", f"part: {part}")
    expect(characteristics[0]["K2101"] == 6 and characteristics[0]["K2110"] == 5.5 and
           characteristics[0]["K2111"] == 6.5 and characteristics[0]["K2120"] == 1, f"limits: {characteristics[0]}")
    expect("K2101" not in characteristics[1] and characteristics[1]["K2121"] == 0, f"no limits: {characteristics[1]}")
    values = read_aqdef("a.dfq")[3]
    expect(values[0][0]["K0010"] == 12 and "K0008" not in values[0][0], "a station by number, an operator by name")
    run("match", "p1.csv", "bad.csv", "--template", "t.json", "--aqdef", "b.dfq", code=2)
    values = read_aqdef("b.dfq")[3]
    expect([v["K0002"] for v in values[0]] == [0, 255] and "holds no point" in values[0][1]["K0009"], f"unread: {values[0]}")

    # Names that no line can hold, other alphabets, one that is too long; a limit on one side.
    odd = ['He said "it\'s"\r\nK0001/1 7', "\u0434\u043b\u0438\u043d\u0430 \u9ad8\u3055 \U0001f600 <script>", "x" * 100, "n/1 \t\x14\x0f"]
    template = json.loads(pathlib.Path("t.json").read_text())
    template["measurements"] = [{"measurementType": "Length", "measureLineIndex": 1, "pointsInfos": [], "anglesInfos": [],
                                 "linesInfos": [{"isActive": True, "name": name}]} for name in odd]
    template.update(name="\u00dcber\nPlan", tolerances={odd[1]: {"max": 9.5}})
    pathlib.Path("odd.json").write_text(json.dumps(template))
    name = "a \"b\"\n\u00e9.csv"
    shutil.copy("p1.csv", name)
    words = ["match", name, "p2.csv", "--template", "odd.json"]
    results = best(results_of(*words))
    run(*words, "--aqdef", "c.dfq", "--operator", "\u0410\u043d\u043d\u0430\r\n7", "--station", "007")
    mark, part, characteristics = compare("c.dfq", results)
    expect(mark and part["K1001"] == "\u00dcber Plan" and part["K1222"] == "\u0410\u043d\u043d\u0430 7", f"part: {part}")
    expect(characteristics[1]["K2111"] == 9.5 and "K2110" not in characteristics[1] and "K2101" not in characteristics[1] and
           characteristics[1]["K2120"] == 0 and characteristics[1]["K2121"] == 1, f"one limit: {characteristics[1]}")
    expect(characteristics[2]["K2900"] == "x" * 100, "the whole of a long name")

    # Two hundred results, none, all of them missing.
    plan_of("many.json", means(200))
    results = results_of("measure", "p1.csv", "p2.csv", "p3.csv", "--plan", "many.json")
    run("measure", "p1.csv", "p2.csv", "p3.csv", "--plan", "many.json", "--aqdef", "d.dfq")
    expect(len(compare("d.dfq", results)[2]) == 200, "200 characteristics")
    run("teach", "p1.csv", "--lines", "0,1,2,3", "--out", "none.json")
    run("match", "p1.csv", "--template", "none.json", "--aqdef", "e.dfq")
    expect(read_aqdef("e.dfq")[2:] == ([], []), "a template without measurements")
    results = results_of("measure", "flat.csv", "--plan", "many.json", code=1)
    run("measure", "flat.csv", "--plan", "many.json", "--aqdef", "f.dfq", code=1)
    compare("f.dfq", results)

    # QIF of the same cases, and of all units.
    words = ["match", "p1.csv", "flat.csv", "p2.csv", "--template", "t.json"]
    results = best(results_of(*words, code=1))
    run(*words, "--qif", "a.qif", "--serial", "A&17", "--station", "<2>", "--operator", "\u0410\u043d\u043d\u0430", code=1)
    root, by_id = compare_qif("a.qif", results, serial="A&17")
    states = [e.text for e in root.find(QIF + "Results").iter(QIF + "InspectionStatusEnum")]
    expect(states == ["PASS", "NOT_MEASURED", "PASS"] * 2, f"states {states}")
    limits = root.find(f".//{QIF}Tolerance")
    expect([e.text for e in limits] == ["6.5", "5.5", "true"] and root.find(f".//{QIF}TargetValue").text == "6", "limits")
    expect(root.find(f".//{QIF}MeasurementDevice/{QIF}Name").text == "<2>" and
           root.find(f".//{QIF}InspectionOperator/{QIF}Name").text == "\u0410\u043d\u043d\u0430", "who and where")
    words = ["match", name, "p2.csv", "--template", "odd.json"]
    run(*words, "--qif", "c.qif")
    compare_qif("c.qif", best(results_of(*words)))
    words = ["measure", "p1.csv", "--region", "R = x -6..6", "--measure",
             "l = line in R : angle max 5; a = area in R above -10 : max 1; r = roughness in R cutoff 0.8 : Ra 1e-9 +- 1e-12"]
    done = run(*words, "--qif", "u.qif", code=1)
    expect("u.qif: 2 values without a unit left out" in done.err, done.err)
    compare_qif("u.qif", results_of(*words, code=1))
    run("measure", "flat.csv", "--plan", "many.json", "--qif", "f.qif", code=1)
    compare_qif("f.qif", results_of("measure", "flat.csv", "--plan", "many.json", code=1))
    run("match", "p1.csv", "--template", "none.json", "--qif", "e.qif")
    compare_qif("e.qif", [{"file": "p1.csv", "measurements": []}])
    run("match", "bad.csv", "--template", "t.json", "--qif", "b.qif", code=2)
    compare_qif("b.qif", [{"file": "bad.csv", "measurements": []}])

    # What is read is not written over; a file that cannot be written is refused before anything is measured.
    for refused in ("p1.csv", "t.json", "nowhere/x.dfq"):
        done = run("match", "p1.csv", "--template", "t.json", "--aqdef", refused, code=2)
        expect(refused in done.err and not done.out, f"refused: {done.err}")
    pathlib.Path("list.txt").write_text("p1.csv\n")
    done = run("match", "--files-from", "list.txt", "--out", "part.csv", "--template", "t.json", "--aqdef", "g.dfq", code=2)
    expect("--aqdef does not go with --files-from" in done.err, done.err)


def test_lines():
    words = ["match", "p1.csv", "flat.csv", "p2.csv", "--template", "t.json", "--all"]
    lines = run(*words, "--jsonl", code=1).out.splitlines()
    expect([json.loads(line) for line in lines] == results_of(*words, code=1), "lines are the profiles of the document")
    plan_of("plan.json", means(3))
    stack = b"".join(pathlib.Path(f"p{i}.csv").read_bytes() + b"\n" for i in (1, 2, 3))
    lines = run("measure", "-", "--plan", "plan.json", "--jsonl", input=stack).out.splitlines()
    whole = json.loads(run("measure", "-", "--plan", "plan.json", "--json", input=stack).out)["profiles"]
    expect(len(lines) == 3 and [json.loads(line) for line in lines] == whole, "lines from standard input")
    expect(run("match", "bad.csv", "--template", "t.json", "--jsonl", code=2).out == "", "no profile, no line")
    for other in ("--json", "--csv", "--stats"):
        run("match", "p1.csv", "--template", "t.json", "--jsonl", other, code=2)


# ---- MQTT: a broker of a few lines, which can be made to fail, and mosquitto, where it is installed.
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
                client.sendall(b"\x40\x02" + body[end:end + 2])
                self.messages.append(body[end + 2:].decode())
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
if kind == "files":
    test_aqdef()
    test_lines()
else:
    if "which is not there" in subprocess.run([program, *match(1), "--mqtt", "mqtt://127.0.0.1:1/t"], capture_output=True,
                                              text=True).stderr:
        print("the module of MQTT was not built")
        sys.exit(77)
    test_broker()
    test_mosquitto()
print(f"{checks} checks, {len(faults)} faults")
for fault in faults[:20]:
    print(" ", fault)
sys.exit(1 if faults else 0)
