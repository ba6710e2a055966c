#!/usr/bin/python3
"""The local control system as its users see it.

Brings the control system up with scripts/up in temporary run folders (two at once, to
show that runs on one machine do not collide, then one without database), reads it with
PyTango, and checks that scripts/down leaves none of the recorded processes running. The
two folders' paths are awkward on purpose: one holds a space and a quote, one is too deep
for a socket. It checks that every server listens on loopback only and that the database's password
is on no command line; run as root, it also checks, as `nobody` (intruder.py), that another local
user cannot reach the private MariaDB, log in with a password that is not the run's, use it to
write files, nor read the password from the run's processes.

Run with Debian's /usr/bin/python3 (it has PyTango). Needs the fixture server built
(`make`, or VELMORA_FIXTURE_BIN). Ends with the line "N passed, N failed".

`test_controlsystem.py --probe [--full]` is the client half: run in the environment of one run
folder, it reads the devices and prints what it saw as JSON (--full adds the fixture's events,
which need the database).
"""
import ipaddress
import json
import os
import pwd
import secrets
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCRIPTS = os.path.join(ROOT, "scripts")
PYTHON = "/usr/bin/python3"


# ---- client half ---------------------------------------------------------------------

def probe(full):
    import tango

    def attr(dev, name):
        try:
            a = dev.read_attribute(name)
        except tango.DevFailed as e:
            return {"error": e.args[0].reason}
        v = a.value
        if hasattr(v, "tolist"):
            v = v.tolist()
        elif isinstance(v, tuple):
            v = [list(r) if isinstance(r, tuple) else r for r in v]
        elif isinstance(v, tango.DevState):
            v = int(v)
        return {"quality": str(a.quality), "value": v, "dim": [a.dim_x, a.dim_y]}

    def failure(call):
        try:
            call()
        except tango.DevFailed as e:
            return e.args[0].reason
        return None

    def fixture(name):
        dev = tango.DeviceProxy(name)
        seen = {a: attr(dev, a) for a in (
            "alarm_scalar", "invalid_scalar", "valid_scalar", "short_image_ro",
            "long_image_ro", "double_image_ro", "string_image_ro", "long_spectrum_ro")}
        big = dev.read_attribute("big_double_image").value
        seen["big_double_image"] = {"shape": list(big.shape),
                                    "pixels": [big[0, 250], big[1, 2], big[250, 250]]}
        seen["StateCode(11)"] = str(dev.command_inout("StateCode", 11))
        # Codes above 13 are not in the enumeration: what matters here is that the
        # server answers (PyTango hands back None) and keeps serving.
        seen["StateCode(20) fails"] = failure(lambda: dev.command_inout("StateCode", 20))
        dev.command_inout("SetStateCode", 20)
        seen["state_code after SetStateCode(20)"] = attr(dev, "state_code")["value"]
        # The device's state follows, and past the enumeration no client can read it.
        seen["state() after SetStateCode(20) fails"] = failure(dev.state)
        dev.command_inout("SetStateCode", 0)
        seen["State"] = str(dev.state())
        seen.update(newer_types(dev))
        return seen

    def type_name(code):
        return str(tango.CmdArgType.values[code])

    def plain(v):
        """A PyTango value as JSON holds it: arrays as lists, enumerations as numbers."""
        if hasattr(v, "tolist"):
            return v.tolist()
        if isinstance(v, bytes):
            return list(v)
        if isinstance(v, (tuple, list)):
            return [plain(x) for x in v]
        if isinstance(v, dict):
            return {k: plain(x) for k, x in v.items()}
        if isinstance(v, int) and hasattr(v, "name"):  # the library's enumerations, by name
            return str(v)
        return v

    def newer_types(dev):
        """DevEnum, DevEncoded, pipes, and the names TangoTest has at other types."""
        seen = {}
        info = dev.get_attribute_config_ex("mode")[0]
        seen["mode info"] = [type_name(info.data_type), list(info.enum_labels)]
        seen["mode"] = int(dev.read_attribute("mode").value)
        dev.write_attribute("mode", 2)
        seen["mode after writing 2"] = int(dev.mode)
        dev.mode = "STANDBY"  # PyTango turns the label into its index
        seen["mode after writing STANDBY"] = int(dev.read_attribute("mode").value)
        seen["mode 3 fails"] = failure(lambda: dev.write_attribute("mode", 3))
        dev.write_attribute("mode", 1)
        seen["modes_ro"] = plain(dev.read_attribute("modes_ro").value)

        seen["encoded_rw"] = plain(dev.read_attribute("encoded_rw").value)
        dev.write_attribute("encoded_rw", ("any format", b"\x00\xff\x10"))
        seen["encoded_rw after a write"] = plain(dev.read_attribute("encoded_rw").value)
        dev.write_attribute("encoded_rw", ("bytes", b"\x01\x02\x03"))
        codec = tango.EncodedAttribute()
        for attr, decode in (("gray8_ro", codec.decode_gray8), ("gray16_ro", codec.decode_gray16),
                             ("rgb24_ro", codec.decode_rgb32), ("jpeg_ro", codec.decode_rgb32)):
            fmt, data = dev.read_attribute(attr).value
            image = decode(dev.read_attribute(attr, extract_as=tango.ExtractAs.Nothing))
            seen[attr] = {"format": fmt, "head": list(data[:4]), "tail": list(data[-2:]),
                          "shape": list(image.shape), "pixels": image.tolist()}

        seen["blob_ro"] = plain(dev.read_pipe("blob_ro"))
        seen["nested_ro"] = plain(dev.read_pipe("nested_ro"))
        seen["blob_rw"] = plain(dev.read_pipe("blob_rw"))
        T = tango.CmdArgType
        written = ("written", [{"name": "n", "value": -3, "dtype": T.DevShort},
                               {"name": "texts", "value": ["x", "y"], "dtype": T.DevVarStringArray},
                               {"name": "inner", "value": ("in", [{"name": "d", "value": 0.5,
                                                                   "dtype": T.DevDouble}])}])
        dev.write_pipe("blob_rw", written)
        seen["blob_rw after a write"] = plain(dev.read_pipe("blob_rw"))
        seen["blob_rw empty fails"] = failure(lambda: dev.write_pipe("blob_rw", ("empty", [])))
        seen["blob_rw after the refused write"] = plain(dev.read_pipe("blob_rw"))[0]

        seen["long_scalar type"] = type_name(dev.get_attribute_config("long_scalar").data_type)
        seen["long_scalar"] = dev.read_attribute("long_scalar").value
        dev.write_attribute("long_scalar", 2.25)
        seen["long_scalar after writing 2.25"] = dev.read_attribute("long_scalar").value
        cmd = dev.command_query("DevDouble")
        seen["DevDouble types"] = [str(cmd.in_type), str(cmd.out_type)]
        seen["DevDouble('2.5')"] = dev.command_inout("DevDouble", "2.5")
        return seen

    def events(dev):
        """Events the fixture pushes itself, and counter_rw's when polled, through the library's
        queue (pull model). Waiting ends when the events are in, or after a generous deadline."""
        E = tango.EventType

        def collect(eid, want, pull=None):
            got = []
            deadline = time.monotonic() + 20
            while len(got) < want and time.monotonic() < deadline:
                if pull is None:
                    got += [e.attr_value.value if not e.err else e.errors[0].reason
                            for e in dev.get_events(eid)]
                else:
                    pull(eid, got)
                time.sleep(0.05)
            return got

        seen = {}
        for kind, command, arg in ((E.CHANGE_EVENT, "Push", [1.5, 2.5, 2.5, -1.0]),
                                   (E.ARCHIVE_EVENT, "Push", [1.5, 2.5, 2.5, -1.0]),
                                   (E.USER_EVENT, "PushUser", [7.0, 8.0])):
            eid = dev.subscribe_event("pushed", kind, 100)
            first = collect(eid, 1)  # subscribing reads the attribute: one event first
            dev.command_inout(command, arg)
            seen[str(kind)] = [len(first), collect(eid, len(arg))]
            dev.unsubscribe_event(eid)
        eid = dev.subscribe_event("pushed", E.CHANGE_EVENT, 10000)
        collect(eid, 1)
        dev.command_inout("PushCount", 1000)
        got = collect(eid, 1000)
        seen["PushCount(1000)"] = got == [float(k) for k in range(1, 1001)]
        dev.unsubscribe_event(eid)

        # PyTango 9.3.6 cannot pull data ready events from the queue (wrong signature): a callback
        # given to get_events takes them instead.
        eid = dev.subscribe_event("pushed", E.DATA_READY_EVENT, 100)
        dev.command_inout("PushDataReady", 11)
        dev.command_inout("PushDataReady", 12)
        got = collect(eid, 2, pull=lambda i, into: dev.get_events(
            i, lambda e: into.append([e.ctr, type_name(e.attr_data_type)])))
        seen["data ready"] = got
        dev.unsubscribe_event(eid)

        # Polling sees only the value at each poll: each write that changes the value waits for its
        # event before the next; a repeated value must bring none (it would show before the 5).
        dev.poll_attribute("counter_rw", 100)
        eid = dev.subscribe_event("counter_rw", E.CHANGE_EVENT, 100)
        collect(eid, 1)
        got = []
        for v in (1, 2, 2, 5):
            dev.write_attribute("counter_rw", v)
            if v not in got:
                got += collect(eid, 1)
        seen["counter_rw writes 1, 2, 2, 5"] = got
        dev.unsubscribe_event(eid)
        dev.stop_poll_attribute("counter_rw")
        return seen

    def broken(name):
        dev = tango.DeviceProxy(name)  # the proxy itself must still be made
        return {
            "attribute_list_query fails": failure(dev.attribute_list_query),
            "commands": sorted(c.cmd_name for c in dev.command_list_query()),
            "valid_scalar": attr(dev, "valid_scalar").get("value"),
        }

    env = os.environ
    out = {
        "tt_nodb": attr(tango.DeviceProxy(env["VELMORA_TT_NODB"]), "double_scalar"),
        "fix_nodb": fixture(env["VELMORA_FIX_NODB"]),
        "broken_nodb": broken(env["VELMORA_BROKEN_NODB"]),
    }
    if "VELMORA_TT_DB" in env:
        out["tt_db"] = attr(tango.DeviceProxy(env["VELMORA_TT_DB"]), "double_scalar")
        out["fix_db"] = attr(tango.DeviceProxy(env["VELMORA_FIX_DB"]), "alarm_scalar")
        out["broken_db"] = broken(env["VELMORA_BROKEN_DB"])
        if full:
            out["events_db"] = events(tango.DeviceProxy(env["VELMORA_FIX_DB"]))
    print(json.dumps(out))


# ---- driver --------------------------------------------------------------------------

passed = 0
failed = 0


def check(name, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print("ok   - " + name)
    else:
        failed += 1
        print("FAIL - %s%s" % (name, ": " + detail if detail else ""))


def run_script(name, *args, env=None):
    return subprocess.run([os.path.join(SCRIPTS, name)] + list(args), env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)


def read_env(run):
    """RUN/env's settings as a shell that sources it sees them (its values are shell-quoted)."""
    path = os.path.join(run, "env")
    with open(path) as f:
        names = [line[len("export "):].partition("=")[0] for line in f if line.startswith("export ")]
    r = subprocess.run(["env", "-i", "/bin/bash", "-c", '. "$1" && env -0', "read_env", path],
                       capture_output=True, check=True)
    seen = dict(e.split(b"=", 1) for e in r.stdout.split(b"\0") if b"=" in e)
    return {k: seen[k.encode()].decode() for k in names}


def read_pids(run):
    with open(os.path.join(run, "pids")) as f:
        return [tuple(line.split()) for line in f if line.strip()]


def still_ours(pid, start):
    try:
        with open("/proc/%s/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return False
    return fields[0] != "Z" and fields[19] == start


def run_probe(run, full=False):
    env = dict(os.environ)
    env.pop("TANGO_HOST", None)
    env.update(read_env(run))
    r = subprocess.run([PYTHON, os.path.abspath(__file__), "--probe"] + (["--full"] if full else []), env=env,
                       capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise RuntimeError("probe failed in %s:\n%s" % (run, r.stderr[-2000:]))
    return json.loads(r.stdout)


IMAGE = [[1, 2, 3], [4, 5, 6]]

# (what, path in the probe's output, expected)
FIXTURE_CASES = [
    ("ALARM quality", ("alarm_scalar", "quality"), "ATTR_ALARM"),
    ("ALARM value", ("alarm_scalar", "value"), 1.5),
    ("INVALID quality", ("invalid_scalar", "quality"), "ATTR_INVALID"),
    ("INVALID carries no value", ("invalid_scalar", "value"), None),
    ("VALID quality", ("valid_scalar", "quality"), "ATTR_VALID"),
    ("VALID value", ("valid_scalar", "value"), 3.5),
    ("short image 3 columns x 2 rows", ("short_image_ro", "dim"), [3, 2]),
    ("short image rows", ("short_image_ro", "value"), IMAGE),
    ("long image rows", ("long_image_ro", "value"), IMAGE),
    ("double image rows", ("double_image_ro", "value"), IMAGE),
    ("double image dims", ("double_image_ro", "dim"), [3, 2]),
    ("string image rows", ("string_image_ro", "value"), [["a", "b", "c"], ["d", "e", "f"]]),
    ("string image dims", ("string_image_ro", "dim"), [3, 2]),
    ("long spectrum", ("long_spectrum_ro", "value"), [1, 2, 3, 4, 5]),
    ("big image shape", ("big_double_image", "shape"), [251, 251]),
    ("big image pixel (i,j) = i*251+j", ("big_double_image", "pixels"), [250.0, 253.0, 63000.0]),
    ("StateCode(11) is ALARM", ("StateCode(11)",), "ALARM"),
    ("StateCode(20) answers without DevFailed", ("StateCode(20) fails",), None),
    ("state_code reads 20 after SetStateCode(20)", ("state_code after SetStateCode(20)",), 20),
    ("state() past the enumeration fails", ("state() after SetStateCode(20) fails",), "API_CorbaException"),
    ("State is ON after SetStateCode(0), and after an ALARM read", ("State",), "ON"),
]

def grid(rows, columns, pixel):
    return [[pixel(r, c) for c in range(columns)] for r in range(rows)]


# decode_rgb32 gives one uint32 per pixel, its bytes R, G, B, 0 in memory order.
RGB24_PIXELS = grid(5, 4, lambda r, c: (r * 16 + c) | (100 + r) << 8 | (200 + c) << 16)

NEWER_CASES = [
    ("DevEnum mode: type and labels", ("mode info",), ["DevEnum", ["OFF", "STANDBY", "RUN"]]),
    ("DevEnum mode starts at 1", ("mode",), 1),
    ("DevEnum mode keeps 2", ("mode after writing 2",), 2),
    ("DevEnum mode written by label", ("mode after writing STANDBY",), 1),
    ("DevEnum mode past the labels refused", ("mode 3 fails",), "API_WAttrOutsideLimit"),
    ("DevEnum spectrum", ("modes_ro",), [2, 0, 1, 1]),
    ("encoded_rw starts", ("encoded_rw",), ["bytes", [1, 2, 3]]),
    ("encoded_rw keeps format and bytes", ("encoded_rw after a write",), ["any format", [0, 255, 16]]),
    ("GRAY8 format and header (width 4, height 5, big-endian)", ("gray8_ro",),
     {"format": "GRAY8", "head": [0, 4, 0, 5], "tail": [66, 67], "shape": [5, 4],
      "pixels": grid(5, 4, lambda r, c: r * 16 + c)}),
    ("GRAY16 big-endian pixels", ("gray16_ro",),
     {"format": "GRAY16", "head": [0, 4, 0, 5], "tail": [15, 163], "shape": [5, 4],
      "pixels": grid(5, 4, lambda r, c: r * 1000 + c)}),
    ("RGB24 decoded as RGB32", ("rgb24_ro",),
     {"format": "RGB24", "head": [0, 4, 0, 5], "tail": [104, 203], "shape": [5, 4], "pixels": RGB24_PIXELS}),
    ("pipe blob_ro", ("blob_ro",),
     ["fixture_blob", [{"name": "long", "dtype": "DevLong", "value": 42},
                       {"name": "doubles", "dtype": "DevVarDoubleArray", "value": [1.5, -2.25, 1e10]},
                       {"name": "text", "dtype": "DevString", "value": "hello pipe"},
                       {"name": "flag", "dtype": "DevBoolean", "value": True},
                       {"name": "names", "dtype": "DevVarStringArray", "value": ["alpha", "beta", "gamma"]}]]),
    ("pipe nested_ro", ("nested_ro",),
     ["outer", [{"name": "level", "dtype": "DevLong", "value": 1},
                {"name": "inner", "dtype": "DevPipeBlob", "value": [
                    "inner_blob", [{"name": "value", "dtype": "DevDouble", "value": 2.5},
                                   {"name": "shorts", "dtype": "DevVarShortArray", "value": [-1, 0, 1]}]]}]]),
    ("pipe blob_rw starts", ("blob_rw",), ["initial", [{"name": "value", "dtype": "DevLong", "value": 0}]]),
    ("pipe blob_rw gives back what was written", ("blob_rw after a write",),
     ["written", [{"name": "n", "dtype": "DevShort", "value": -3},
                  {"name": "texts", "dtype": "DevVarStringArray", "value": ["x", "y"]},
                  {"name": "inner", "dtype": "DevPipeBlob", "value": [
                      "in", [{"name": "d", "dtype": "DevDouble", "value": 0.5}]]}]]),
    ("pipe blob_rw refuses an empty blob", ("blob_rw empty fails",), "VELMORA_PipeEmpty"),
    ("and keeps the blob before", ("blob_rw after the refused write",), "written"),
    ("long_scalar is a DevDouble here", ("long_scalar type",), "DevDouble"),
    ("long_scalar starts at 0.5", ("long_scalar",), 0.5),
    ("long_scalar keeps 2.25", ("long_scalar after writing 2.25",), 2.25),
    ("DevDouble takes and gives a DevString", ("DevDouble types",), ["DevString", "DevString"]),
    ("DevDouble gives back its text", ("DevDouble('2.5')",), "2.5"),
]

EVENT_CASES = [
    ("change events: one on subscribing, then each value pushed in order", ("CHANGE_EVENT",),
     [1, [1.5, 2.5, 2.5, -1.0]]),
    ("archive events likewise", ("ARCHIVE_EVENT",), [1, [1.5, 2.5, 2.5, -1.0]]),
    ("user events", ("USER_EVENT",), [1, [7.0, 8.0]]),
    ("PushCount(1000): 1..1000 in order", ("PushCount(1000)",), True),
    ("data ready events carry the counter and the type", ("data ready",),
     [[11, "DevDouble"], [12, "DevDouble"]]),
    ("counter_rw polled: a change event per change of 1 or more", ("counter_rw writes 1, 2, 2, 5",), [1, 2, 5]),
]

BROKEN_CASES = [
    ("attribute_list_query raises DevFailed", ("attribute_list_query fails",), "VELMORA_Broken"),
    ("command_list_query works", ("commands",),
     ["AlwaysFails", "DevDouble", "FailsEveryOther", "Init", "KeepText", "KeepTexts", "Push", "PushCount",
      "PushDataReady", "PushUser", "RefuseConfigs", "Relabel", "SetStateCode", "Sleep", "State", "StateCode", "Status"]),
    ("attributes still read", ("valid_scalar",), 3.5),
]


def dig(d, path):
    for p in path:
        d = d[p]
    return d


def check_cases(prefix, seen, cases):
    for what, path, expected in cases:
        try:
            got = dig(seen, path)
        except (KeyError, TypeError) as e:
            check("%s: %s" % (prefix, what), False, "missing %s" % e)
            continue
        check("%s: %s" % (prefix, what), got == expected, "got %r, want %r" % (got, expected))


def check_jpeg(label, seen):
    # The library's JPEG decoder reads uninitialised memory (valgrind, cppTango 9.3.4): its pixels
    # are not checked, the image's size and the JPEG markers are.
    j = seen.get("jpeg_ro", {})
    check(label + " fixture: JPEG: format, JPEG markers, decoded size",
          j.get("format") == "JPEG_RGB" and j.get("head", [])[:2] == [255, 216]
          and j.get("tail") == [255, 217] and j.get("shape") == [8, 16], repr(j)[:300])


def check_reads(label, run, with_db, fixture_cases=True):
    """Every server of the run answers; fixture_cases adds the fixture's full table."""
    seen = run_probe(run, full=fixture_cases and with_db)
    tt = seen["tt_nodb"]
    check(label + " TangoTest without database reads double_scalar",
          isinstance(tt.get("value"), float), repr(tt))
    if fixture_cases:
        check_cases(label + " fixture", seen["fix_nodb"], FIXTURE_CASES)
        check_cases(label + " fixture", seen["fix_nodb"], NEWER_CASES)
        check_jpeg(label, seen["fix_nodb"])
        check_cases(label + " broken", seen["broken_nodb"], BROKEN_CASES)
        if with_db:
            check_cases(label + " fixture events", seen["events_db"], EVENT_CASES)
    else:
        check(label + " fixture without database answers",
              seen["fix_nodb"]["alarm_scalar"].get("quality") == "ATTR_ALARM",
              repr(seen["fix_nodb"]["alarm_scalar"]))
    if with_db:
        tt = seen["tt_db"]
        check(label + " sys/tg_test/1 through TANGO_HOST reads double_scalar",
              isinstance(tt.get("value"), float), repr(tt))
        check(label + " fixture registered in the database answers",
              seen["fix_db"].get("quality") == "ATTR_ALARM", repr(seen["fix_db"]))
        check_cases(label + " broken in the database", seen["broken_db"], BROKEN_CASES[:1])


def check_down(label, run):
    pids = read_pids(run)
    r = run_script("down", run)
    check(label + " down succeeds", r.returncode == 0, r.stderr)
    left = [p for p in pids if still_ours(p[1], p[2])]
    check(label + " no recorded process left", not left, repr(left))
    check(label + " pids file removed", not os.path.exists(os.path.join(run, "pids")))
    check(label + " env then fails", run_script("env", run).returncode != 0)
    check(label + " down again is a no-op", run_script("down", run).returncode == 0)


def admin_sql(run, sql):
    """SQL as the private MariaDB's administrator: this system user, through its socket."""
    r = subprocess.run(["mariadb", "--no-defaults", "--batch", "--skip-column-names",
                        "--socket=" + read_env(run)["VELMORA_MYSQL_SOCKET"],
                        "--user=" + pwd.getpwuid(os.getuid()).pw_name, "-e", sql],
                       capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise RuntimeError("admin SQL failed in %s: %s" % (run, r.stderr))
    return [line.split("\t") for line in r.stdout.splitlines()]


def check_accounts(label, run, user):
    # Every account needs a password, or is locked, or is the administrator's socket-only one.
    rows = admin_sql(run, "SELECT user, host, JSON_VALUE(priv, '$.authentication_string'), "
                          "IFNULL(JSON_VALUE(priv, '$.account_locked'), 'false') FROM mysql.global_priv")
    open_accounts = [r for r in rows if r[2] in ("", "NULL") and r[3] not in ("1", "true")]
    check(label + " no account opens without a password", not open_accounts, repr(rows))
    check(label + " root exists on the socket only",
          [r[1] for r in rows if r[0] == "root"] == ["localhost"], repr(rows))
    grants = [g[0].split(" IDENTIFIED")[0] for g in
              admin_sql(run, "SHOW GRANTS FOR '%s'@'127.0.0.1'" % user.replace("'", "''"))]
    check(label + " the Tango account has rights on its own schema only",
          sorted(grants) == sorted(["GRANT USAGE ON *.* TO `%s`@`127.0.0.1`" % user,
                                    "GRANT ALL PRIVILEGES ON `tango`.* TO `%s`@`127.0.0.1`" % user]),
          repr(grants))
    v = admin_sql(run, "SELECT @@local_infile, @@secure_file_priv")[0]
    check(label + " no LOAD DATA LOCAL, files only in the private folder",
          v[0] == "0" and v[1].startswith(os.path.join(run, "mysql", "")), repr(v))


def password_file(run):
    return os.path.join(run, "mysql", "tango-password")


def read_password(run):
    with open(password_file(run), encoding="utf-8", newline="") as f:
        return f.read()


def check_password_kept(label, run):
    """The run's password is in one file of the run folder, its owner's alone."""
    path = password_file(run)
    st = os.stat(path)
    check(label + " the password file is the owner's, mode 0600",
          st.st_mode & 0o777 == 0o600 and st.st_uid == os.getuid(), "%o" % st.st_mode)
    held = files_holding(run, read_password(run))
    check(label + " the password is in no other file of the run folder (env, launch records, logs)",
          held == [path], repr(held))


def socket_address(hex_address):
    """An address of /proc/net/tcp{,6}: 32-bit words in the kernel's byte order."""
    words = [int(hex_address[i:i + 8], 16) for i in range(0, len(hex_address), 8)]
    return ipaddress.ip_address(b"".join(struct.pack("=I", w) for w in words))


def listening(pid):
    """The addresses the process listens on over TCP: its socket descriptors, found in the kernel's
    tables of listening sockets."""
    table = {}
    for name in ("tcp", "tcp6"):
        with open("/proc/net/" + name) as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                if fields[3] == "0A":  # TCP_LISTEN
                    address, _, port = fields[1].partition(":")
                    table[fields[9]] = (socket_address(address), int(port, 16))
    found = []
    fd_dir = "/proc/%s/fd" % pid
    for fd in os.listdir(fd_dir):
        try:
            target = os.readlink(os.path.join(fd_dir, fd))
        except OSError:
            continue
        inode = target[len("socket:["):-1] if target.startswith("socket:[") else None
        if inode in table:
            found.append(table[inode])
    return found


def loopback(address):
    return address.is_loopback or bool(getattr(address, "ipv4_mapped", None)
                                       and address.ipv4_mapped.is_loopback)


def check_listeners(label, run):
    # Loopback only: an address every host on the network reaches would open the database (and
    # the servers, which need no password) to them all.
    seen = {name: listening(pid) for name, pid, _ in read_pids(run)}
    check(label + " every server listens, on loopback only",
          all(seen.values()) and all(loopback(a) for found in seen.values() for a, _ in found),
          repr({n: [(str(a), p) for a, p in f] for n, f in seen.items()}))


# What scripts/up runs that a password could be handed to, tools it looks up on PATH.
RECORDED_TOOLS = ("mariadb", "mariadbd", "mariadb-install-db", "DataBaseds", "tango_admin", "TangoTest")


def command_recorder(tmp):
    """(folder, calls): put the folder first on up's PATH, and each tool up finds there writes its
    command line to a file of its own in calls, then becomes the tool itself (same PID), so that
    even a command line gone by the end of up can be read."""
    folder, calls = os.path.join(tmp, "recorder"), os.path.join(tmp, "calls")
    os.makedirs(folder)
    os.makedirs(calls)
    for tool in RECORDED_TOOLS:
        real = shutil.which(tool) or next(
            (p for p in ("/usr/lib/tango/" + tool, "/usr/sbin/" + tool) if os.access(p, os.X_OK)), None)
        if real is None:
            continue
        path = os.path.join(folder, tool)
        with open(path, "w") as f:
            f.write('#!/bin/sh\nprintf \'%%s\\n\' "$*" >"$(mktemp %s)"\nexec %s "$@"\n'
                    % (shlex.quote(os.path.join(calls, tool + ".XXXXXX")), shlex.quote(real)))
        os.chmod(path, 0o755)
    return folder, calls


def check_command_lines(label, calls, password):
    made = {}
    for n in sorted(os.listdir(calls)):
        with open(os.path.join(calls, n), encoding="utf-8", errors="replace") as f:
            made.setdefault(n.rpartition(".")[0], []).append(f.read())
    check(label + " up's command lines were seen: the client's, the servers'",
          {"mariadb", "mariadbd", "DataBaseds", "TangoTest"} <= set(made), repr(sorted(made)))
    holding = [(tool, line) for tool, lines in made.items() for line in lines if password in line]
    check(label + " no command line of up holds the password", not holding, repr(holding)[:2000])


def check_other_user(label, tmp, run, user):
    """As nobody: nothing of the private MariaDB can be reached, no file can be written, the
    password is not the old default and cannot be read from the run's processes."""
    if os.geteuid() != 0:
        print("skip - %s another user's view (needs root to run as nobody)" % label)
        return
    nobody = pwd.getpwnam("nobody")
    # A copy nobody can read: the checkout may be private to its owner.
    script = os.path.join(tmp, "intruder.py")
    shutil.copy(os.path.join(HERE, "intruder.py"), script)
    os.chmod(script, 0o644)
    outfile = os.path.join(tmp, label + "-written-by-the-server")
    # A folder anyone may write in, as /tmp is: the server, running as root, must make nothing there.
    open_folder = os.path.join(tmp, label + "-open-folder")
    os.mkdir(open_folder)
    os.chmod(open_folder, 0o1777)
    env = dict(read_env(run), PATH="/usr/bin:/bin", MYSQL_PWD=read_password(run), INTRUDER_DB_USER=user,
               INTRUDER_OUTFILE=outfile, INTRUDER_DIR=open_folder,
               INTRUDER_PIDS=" ".join(p[1] for p in read_pids(run)))
    r = subprocess.run(["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                        "--clear-groups", "--", PYTHON, script],
                       env=env, cwd="/", capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        check(label + " the other user's probe runs", False, r.stderr[-2000:])
        return
    seen = json.loads(r.stdout)
    refused = lambda k: seen[k]["rc"] != 0
    check(label + " the probe runs as nobody, and the run folder is open to it",
          seen["uid"] == nobody.pw_uid and seen["run folder"] is None, repr(seen))
    for k in ("private folder", "data folder", "socket folder", "socket connect"):
        check("%s nobody: %s refused" % (label, k), seen[k] == "EACCES", repr(seen[k]))
    for k in ("root over TCP", "root over TCP, empty password", "root over the socket"):
        check("%s nobody: %s refused" % (label, k), refused(k), repr(seen[k]))
    check(label + " nobody: the Tango account works with its password",
          seen["tango reads its schema"]["out"] == "1", repr(seen["tango reads its schema"]))
    check(label + " nobody: SELECT ... INTO OUTFILE as the Tango account refused",
          refused("tango into outfile") and "FILE" in seen["tango into outfile"]["err"],
          repr(seen["tango into outfile"]))
    check(label + " nobody: and no file appears",
          not seen["outfile exists"] and not os.path.lexists(outfile))
    check(label + " nobody: LOAD_FILE as the Tango account reads nothing",
          seen["tango load_file"]["out"] == "1", repr(seen["tango load_file"]))
    old = seen["tango with the old default password"]
    check(label + " nobody: the Tango account refuses the old default password",
          old["rc"] != 0 and "Access denied" in old["err"], repr(old))
    made = seen["made in the open folder"]
    check(label + " nobody: a table's DATA/INDEX DIRECTORY (MyISAM, Aria, InnoDB) makes no file elsewhere",
          not made and not os.listdir(open_folder), repr(made) + " " + repr(seen["tables elsewhere"]))
    procs = seen["processes"]
    check(label + " nobody: no process of the run has the password on its command line",
          not procs["password on a command line"], repr(procs))
    check(label + " nobody: no process of the run lets it read its environment",
          not procs["environment read"], repr(procs))


def files_holding(root, text):
    data = text.encode()
    found = []
    for d, _, names in os.walk(root):
        for n in names:
            path = os.path.join(d, n)
            try:
                with open(path, "rb") as f:
                    if data in f.read():
                        found.append(path)
            except OSError:
                pass
    return found


def test_two_runs_at_once(tmp):
    # One run folder with a space and a quote in its path, one too deep for a socket beside it; the
    # first has a password set, one that needs quoting and ends in a newline, and its up's command
    # lines are recorded; the second has the password made for it.
    runs = [os.path.join(tmp, "a space's run"), os.path.join(tmp, "b-" + "d" * 90)]
    labels = ["a", "b"]
    password = "it's a \\ secret %s\n" % secrets.token_hex(8)
    recorder, calls = command_recorder(tmp)
    up_envs = [dict(os.environ, VELMORA_DB_PASSWORD=password,
                    PATH=recorder + os.pathsep + os.environ.get("PATH", "")),
               dict((k, v) for k, v in os.environ.items() if k != "VELMORA_DB_PASSWORD")]
    results = [None, None]

    def up(i):
        results[i] = run_script("up", runs[i], env=up_envs[i])

    threads = [threading.Thread(target=up, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for label, r in zip(labels, results):
        check("up %s with database" % label, r.returncode == 0, r.stderr[-3000:])
    if any(r.returncode != 0 for r in results):
        return runs

    envs = [read_env(r) for r in runs]
    ports = [{v.split(":")[2].split("/")[0] for k, v in e.items() if k.endswith("_NODB")}
             | {e["TANGO_HOST"].split(":")[1], e["VELMORA_MYSQL_PORT"]} for e in envs]
    check("two runs use disjoint ports", not (ports[0] & ports[1]), repr(ports))
    names = [[p[0] for p in read_pids(r)] for r in runs]
    check("every server recorded with a name", names[0] == [
        "tangotest_nodb", "fixture_nodb", "mariadb", "databaseds", "tangotest_db", "fixture_db"],
        repr(names[0]))

    r = run_script("up", runs[0])
    check("up refuses a folder that is already up",
          r.returncode != 0 and "already up" in r.stderr, r.stderr)
    r = run_script("env", runs[0])
    check("env prints the run's settings",
          r.returncode == 0 and "export VELMORA_TT_NODB=" in r.stdout, r.stderr)

    # The fixture's behaviour does not depend on the run: its table is checked once.
    check_reads("a", runs[0], with_db=True)
    check_reads("b", runs[1], with_db=True, fixture_cases=False)

    private = os.path.join(runs[0], "mysql")
    check("a private MariaDB folder of mode 0700",
          os.stat(private).st_mode & 0o777 == 0o700, oct(os.stat(private).st_mode))
    check("a socket in the private folder",
          read_env(runs[0])["VELMORA_MYSQL_SOCKET"] == os.path.join(private, "mysql.sock"))
    check_accounts("a", runs[0], "tango")
    check("a the password set is the run's", read_password(runs[0]) == password)
    check_command_lines("a", calls, password)
    for label, run in zip(labels, runs):
        check_password_kept(label, run)
        check_listeners(label, run)
        check_other_user(label, tmp, run, "tango")

    sock_dir = os.path.dirname(read_env(runs[1])["VELMORA_MYSQL_SOCKET"])
    st = os.stat(sock_dir)
    check("b the deep run's socket is in a private folder of its own",
          not sock_dir.startswith(runs[1]) and st.st_mode & 0o777 == 0o700
          and st.st_uid == os.getuid(), "%s %o" % (sock_dir, st.st_mode))
    for label, run in zip(labels, runs):
        check_down(label, run)
    check("b down removes the socket folder", not os.path.exists(sock_dir), sock_dir)
    check("a down removes the private folder", not os.path.exists(private))
    return []


def test_without_database(tmp):
    run = os.path.join(tmp, "nodb")
    r = run_script("up", "--no-db", run)
    check("up --no-db", r.returncode == 0, r.stderr[-3000:])
    if r.returncode != 0:
        return [run]
    env = read_env(run)
    check("--no-db env has no TANGO_HOST", "TANGO_HOST" not in env, repr(env))
    check("--no-db starts only the two servers",
          [p[0] for p in read_pids(run)] == ["tangotest_nodb", "fixture_nodb"])
    check_reads("nodb", run, with_db=False, fixture_cases=False)
    check_listeners("nodb", run)
    check_down("nodb", run)
    return []


FAILING_FIXTURE = """#!/bin/sh
cp "$VELMORA_TEST_PIDS" "$VELMORA_TEST_SNAPSHOT"
echo "fixture refusing to start"
exit 3
"""


def test_failed_start(tmp):
    run = os.path.join(tmp, "fail")
    env = dict(os.environ, VELMORA_FIXTURE_BIN=os.path.join(tmp, "missing"))
    r = run_script("up", "--no-db", run, env=env)
    check("up without a built fixture fails and names it",
          r.returncode != 0 and "fixture server not built" in r.stderr, r.stderr)

    fake = os.path.join(tmp, "failing_fixture")
    with open(fake, "w") as f:
        f.write(FAILING_FIXTURE)
    os.chmod(fake, 0o755)
    snapshot = os.path.join(tmp, "pids_at_failure")
    env = dict(os.environ, VELMORA_FIXTURE_BIN=fake, VELMORA_TEST_SNAPSHOT=snapshot,
               VELMORA_TEST_PIDS=os.path.join(run, "pids"))
    r = run_script("up", run, env=env)
    check("a server that exits fails up, names it, shows its log",
          r.returncode != 0 and "fixture_nodb failed" in r.stderr
          and "fixture refusing to start" in r.stderr, r.stderr)
    started = []
    if os.path.exists(snapshot):
        with open(snapshot) as f:
            started = [tuple(line.split()) for line in f if line.strip()]
    check("what was started before is stopped",
          started and not [p for p in started if still_ours(p[1], p[2])], repr(started))
    check("nothing left recorded", not os.path.exists(os.path.join(run, "pids")))


def main():
    tmp = tempfile.mkdtemp(prefix="velmora-cs-")
    # Open to other users, as a checkout often is: what keeps them out must be the run's own modes.
    os.chmod(tmp, 0o755)
    leftovers = []
    try:
        leftovers += test_two_runs_at_once(tmp)
        leftovers += test_without_database(tmp)
        test_failed_start(tmp)
    except Exception as e:  # a crash is a failure, and must not leave servers running
        check("test run completes", False, "%s: %s" % (type(e).__name__, e))
        leftovers = [os.path.join(tmp, d) for d in os.listdir(tmp)]
    finally:
        for run in leftovers:
            if os.path.exists(os.path.join(run, "pids")):
                run_script("down", run)
    if failed:
        print("logs kept in " + tmp)
    else:
        shutil.rmtree(tmp, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--probe"]:
        probe(sys.argv[2:] == ["--full"])
    else:
        sys.exit(main())
