"""Runs the benchmark's clients as long-lived processes that take turns, operation by operation.

Every client (bench/raw_client.cpp, bench/pytango_client.py, bench/octave_client.m) reads "OP N W"
lines and answers "ok" once it has written its samples: the driver hands each operation to one
client after another, in an order that turns with every operation and every round, so that the
drift of a shared machine's load falls on every client alike, and no process start is in any
sample. The memory rows are the exception: a high-water mark is a whole process's, so each is
taken in a process of its own.

Usage: driver.py CONFIG.json   (written by scripts/bench; the keys are read below)
"""
import json
import os
import select
import subprocess
import sys
import time

import numpy
import tango

# What each client runs for one operation of the tables, in that order, in one turn: the gateway's
# tag, the named function and the engine tag under it one after another, in the same conditions.
OCTAVE_VARIANTS = {
    "scalar": ["scalar", "named_scalar", "wrapped_scalar", "engine_scalar"],
    "image": ["image", "named_image", "engine_image"],
    "ten": ["ten", "named_ten", "engine_ten"],
    "write": ["write", "named_write", "engine_write"],
    "command": ["command", "named_command", "engine_command"],
}


START = time.monotonic()


def log(text):
    print("bench: %3.0f s: %s" % (time.monotonic() - START, text), file=sys.stderr, flush=True)


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


class Client:
    """One long-lived client process."""

    def __init__(self, name, argv, env, timeout):
        self.name, self.timeout = name, timeout
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)

    def run(self, op, n, w):
        self.process.stdin.write("%s %d %d\n" % (op, n, w))
        self.process.stdin.flush()
        deadline = time.monotonic() + self.timeout
        while True:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(0.0, left))
            if not ready:
                raise RuntimeError("%s: no answer to %s after %d s" % (self.name, op, self.timeout))
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("%s ended during %s (exit status %s)" % (self.name, op, self.process.wait()))
            line = line.rstrip("\n")
            if line == "ok":
                return
            if line.startswith("error "):
                raise RuntimeError("%s: %s: %s" % (self.name, op, line[6:]))
            print("%s: %s" % (self.name, line), file=sys.stderr)

    def close(self):
        """Its input ends, it ends; one that does not is ended (only our own child, by its PID)."""
        if self.process.poll() is not None:
            return
        try:
            self.process.stdin.close()
            self.process.wait(timeout=20)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


class Bench:
    def __init__(self, config):
        self.c = config
        self.samples = config["samples"]
        self.clients = {}
        self.loads = [load_average()]
        self.image_proxy = None
        # The TangoTest server of the tables, as scripts/up recorded it.
        self.server_pid = None
        with open(os.path.join(config["run"], "pids")) as f:
            for line in f:
                words = line.split()
                if len(words) >= 2 and words[0] == "tangotest_nodb":
                    self.server_pid = int(words[1])

    # ---- the clients -------------------------------------------------------------------------
    def launch(self, name):
        """The command line and the environment of client NAME."""
        c = self.c
        tail = [name, self.samples, c["device"], c["fixture"], os.path.join(c["run"], "scale-devices")]
        env = dict(os.environ)
        # glibc's thresholds raised for the whole process: the raw client and the floor run both ways,
        # and the faster of each pair is the limit a row is compared with (the gateway as it is
        # against a floor with other allocator luck would not be).
        if name in ("raw_malloc", "octave_malloc", "floor_malloc"):
            env["MALLOC_MMAP_THRESHOLD_"] = env["MALLOC_TRIM_THRESHOLD_"] = str(c["malloc"])
        if name in ("raw", "raw_malloc"):
            return [c["raw_client"]] + tail, env
        if name == "pytango":
            return [c["python"], os.path.join(c["bench_dir"], "pytango_client.py")] + tail, env
        # Octave: the paths and names reach it through the environment, never through quoting. The
        # engine's private folder is on the path so that the engine's tags can be timed directly.
        if name in ("floor", "floor_malloc"):
            paths = [c["floor_dir"], c["bench_dir"]]
        else:
            paths = [c["build"], c["bench_dir"], c["mfiles"], os.path.join(c["mfiles"], "private")]
        env["VELMORA_BENCH_PATH"] = os.pathsep.join(paths)
        env["VELMORA_BENCH_ARGS"] = "\n".join(tail)
        code = ("cellfun (@addpath, strsplit (getenv ('VELMORA_BENCH_PATH'), pathsep ()));"
                "a = strsplit (getenv ('VELMORA_BENCH_ARGS'), char (10));"
                "octave_client (a{:});")
        return ["octave-cli", "--no-history", "--norc", "--eval", code], env

    def start(self, name, fresh=False):
        argv, env = self.launch(name)
        client = Client(name, argv, env, self.c["timeout"])
        if not fresh:
            self.clients[name] = client
        return client

    def close(self):
        for client in self.clients.values():
            client.close()
        self.clients = {}

    # ---- the operations ----------------------------------------------------------------------
    def write_image(self, side):
        if self.image_proxy is None:
            self.image_proxy = tango.DeviceProxy(self.c["device"])
        self.image_proxy.write_attribute("double_image", numpy.arange(side * side, dtype=float).reshape(side, side))

    def variants(self, client, op):
        """What CLIENT runs for operation OP, or [] when it has no such row."""
        base = op.rsplit("_", 1)[0] if op[-1].isdigit() else op
        if base in ("events_flow", "events_drain"):
            if client == "octave":
                return ["named_" + op, "engine_" + op]
            return [op] if client in ("raw", "raw_malloc", "pytango") else []
        if base in ("devices_seq", "devices_async"):
            if client == "octave":
                n = op.rsplit("_", 1)[1]
                return ["devices_seq_" + n, "named_devices_" + n, "engine_devices_" + n] if base == "devices_seq" else []
            return [op] if client in ("raw", "pytango") else []
        if client == "octave" and op in OCTAVE_VARIANTS:
            return OCTAVE_VARIANTS[op]
        if client == "octave" and base == "strings":
            return [op, "named_" + op, "engine_" + op]
        if client == "pytango" and (op == "command" or base in ("array", "strings")):
            return [op, "typed_" + op]
        return [op]

    def counts(self, op):
        """Timed and untimed calls of OP in one turn: fewer where one call is long, the same in every
        client."""
        n, w = self.c["iterations"], self.c["warmup"]
        base, _, size = op.rpartition("_")
        size = int(size) if size.isdigit() else 0
        if base == "array" and size > 65536:
            return max(20, n // 20), max(3, w // 20)
        if base == "strings":
            return max(20, n // 5), max(3, w // 5)
        if base in ("events_flow", "events_drain"):
            return self.c["event_bursts"], 1
        if base in ("devices_seq", "devices_async"):
            return max(10, n * 2 // (size + 1)), max(2, w * 2 // (size + 1))
        return n, w

    def server_faults(self):
        """The minor page faults of the TangoTest server the tables read, over its life so far; None
        when it is not known."""
        if self.server_pid is None:
            return None
        try:
            with open("/proc/%d/stat" % self.server_pid) as f:
                return int(f.read().rsplit(")", 1)[1].split()[7])
        except OSError:
            return None

    def phase(self, title, clients, ops, rounds, before=None, server=False):
        for r in range(rounds):
            self.loads.append(load_average())
            log("%s: round %d of %d (load average %.2f)" % (title, r + 1, rounds, self.loads[-1]))
            for k, op in enumerate(ops):
                if before:
                    before(op)
                turn = (r + k) % len(clients)
                n, w = self.counts(op)
                for name in clients[turn:] + clients[:turn]:
                    for variant in self.variants(name, op):
                        f0 = self.server_faults() if server else None
                        self.clients[name].run(variant, n, w)
                        f1 = self.server_faults() if server else None
                        if f0 is not None and f1 is not None:
                            # Over the whole turn: its untimed calls too.
                            with open(os.path.join(self.samples, "%s.%s.server.txt" % (name, variant)), "a") as f:
                                f.write("%d %d\n" % (f1 - f0, n + w))

    def main(self):
        c = self.c
        try:
            main_clients = ["raw", "raw_malloc", "pytango", "octave", "floor", "floor_malloc"]
            main_clients += ["octave_malloc"] if c["octave_malloc"] else []
            for name in main_clients:
                self.start(name)
            ops = ["empty", "scalar", "image", "ten", "ten_single", "write", "command", "array_1000", "array_1000000",
                   "strings_10000"]
            ops += ["array_%d" % n for n in (1, 10, 100, 10000, 100000)]
            sides = ["image_%d" % s for s in (16, 32, 64, 128, 251)]

            def image_before(op):
                if op.startswith("image_"):
                    self.write_image(int(op[6:]))
            self.phase("tables", main_clients, sides + ops, c["rounds"], image_before, server=True)
            if c["fixture"] != "-":
                self.phase("events", ["raw", "raw_malloc", "pytango", "octave"],
                           ["events_flow_%d" % c["events"], "events_drain_%d" % c["events"]], c["rounds"])
            if c["devices"]:
                ops = ["devices_seq_%d" % n for n in c["devices"]] + ["devices_async_%d" % n for n in c["devices"]]
                servers = -(-max(c["devices"]) // c["per_server"])
                log("starting %d TangoTest servers of %d devices" % (servers, c["per_server"]))
                scale = [os.path.join(c["bench_dir"], "scale_servers")]
                env = dict(os.environ)
                if c["server_malloc"]:
                    env["MALLOC_MMAP_THRESHOLD_"] = env["MALLOC_TRIM_THRESHOLD_"] = str(c["malloc"])
                subprocess.run(["bash"] + scale + [c["run"], str(servers), str(c["per_server"])], check=True, env=env)
                try:
                    self.phase("devices", ["raw", "pytango", "octave"], ops, c["rounds"])
                finally:
                    subprocess.run(["bash"] + scale + ["--stop", c["run"]], check=True)
            self.close()
            if c["peak"]:
                for r in range(c["peak_rounds"]):
                    log("memory: round %d of %d" % (r + 1, c["peak_rounds"]))
                    for name in ["raw", "pytango", "octave", "floor"]:
                        client = self.start(name, fresh=True)
                        try:
                            client.run("peak_%d" % c["peak"], 1, 0)
                        finally:
                            client.close()
            self.loads.append(load_average())
        finally:
            self.close()
        with open(os.path.join(self.samples, "load.txt"), "w") as f:
            f.write(" ".join("%.2f" % v for v in self.loads) + "\n")
        return 0


def main(argv):
    if len(argv) != 2:
        print("usage: driver.py CONFIG.json", file=sys.stderr)
        return 2
    with open(argv[1]) as f:
        config = json.load(f)
    try:
        return Bench(config).main()
    except (RuntimeError, subprocess.CalledProcessError) as e:
        print("bench: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
