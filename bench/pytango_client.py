"""The benchmark's operations through PyTango, Tango's own Python binding, as a second peer.

Run with Debian's /usr/bin/python3: python3-tango is built for it.
Usage: pytango_client.py PREFIX OUT_DIR DEVICE FIXTURE SCALE_FILE
A long-lived client of the driver, as bench/raw_client.cpp is: "OP N W" lines in, "ok" or
"error TEXT" out; times to OUT_DIR/PREFIX.OP.txt, page faults to PREFIX.OP.faults.txt.
Operations as in bench/raw_client.cpp, and typed_OP for the commands: the argument a DeviceData
built once, so that command_inout does not ask the device for the command's argument type (a
command_query, a second round trip) on every call as it does when given a plain value.
"""
import os
import resource
import sys
import time

import numpy
import tango

TEN = ["double_scalar", "double_scalar_rww", "long_scalar", "long_scalar_rww", "short_scalar",
       "short_scalar_ro", "short_scalar_rww", "double_spectrum_ro", "long_spectrum_ro", "short_spectrum_ro"]


class Samples:
    def __init__(self, prefix, out_dir):
        self.prefix, self.out_dir = prefix, out_dir

    def append(self, name, values):
        with open(os.path.join(self.out_dir, "%s.%s.txt" % (self.prefix, name)), "a") as f:
            f.writelines("%.3f\n" % v for v in values)

    def faults(self, op, faults, calls):
        with open(os.path.join(self.out_dir, "%s.%s.faults.txt" % (self.prefix, op)), "a") as f:
            f.write("%d %d\n" % (faults, calls))


def minor_faults():
    return resource.getrusage(resource.RUSAGE_SELF).ru_minflt


def cpu_us():
    u = resource.getrusage(resource.RUSAGE_SELF)
    return (u.ru_utime + u.ru_stime) * 1e6


def status_bytes(key):
    """A field of /proc/self/status (VmRSS, VmHWM) in bytes."""
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no %s in /proc/self/status" % key)


def peak_of(call, n):
    """The high-water mark during call() (reset just before it) and what is still resident with its
    result in hand, both above the resident size before the call, which holds the argument."""
    base = status_bytes("VmRSS")
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    r = call()
    peak = status_bytes("VmHWM") - base
    held = status_bytes("VmRSS") - base
    if len(r) != n:
        raise RuntimeError("the round trip gave %d elements, not %d" % (len(r), n))
    return peak, held


def typed(kind, value):
    data = tango.DeviceData()
    data.insert(kind, value)
    return data


class Events:
    """The fixture's `pushed` change events, pulled from the library's queue of their subscription."""

    def __init__(self, fixture, queue):
        self.fixture = fixture
        self.id = fixture.subscribe_event("pushed", tango.EventType.CHANGE_EVENT, queue)
        # The library reads the attribute when subscribing: that first event is not part of a burst.
        # That event is read, not sent: the channel the pushed ones come through may not be joined
        # yet (what is pushed before is lost). One pushed event that arrives says it is; a late copy
        # of the first value (a process's first subscription may be given it twice) goes with it.
        self.wait_for(1)
        fixture.get_events(self.id)
        for tries in range(51):
            self.push(1)
            time.sleep(0.05)
            if fixture.event_queue_size(self.id) >= 1:
                break
        else:
            raise RuntimeError("no pushed event arrives")
        time.sleep(0.05)
        fixture.get_events(self.id)

    def close(self):
        self.fixture.unsubscribe_event(self.id)

    def push(self, n):
        self.fixture.command_inout("PushCount", typed(tango.CmdArgType.DevLong, n))

    def wait_for(self, n):
        deadline = time.monotonic() + 10
        while self.fixture.event_queue_size(self.id) < n:
            if time.monotonic() > deadline:
                raise RuntimeError("the fixture's events did not arrive")
            time.sleep(0.0002)

    def drain(self):
        """What the queue holds, each value in hand: (how many, the last value)."""
        last = None
        events = self.fixture.get_events(self.id)
        for e in events:
            if e.err:
                raise RuntimeError("an error event: %s" % e.errors[0].desc)
            last = e.attr_value.value
        return len(events), last


class Client:
    def __init__(self, samples, device, fixture, scale_file):
        self.samples = samples
        self.device_name, self.fixture_name, self.scale_file = device, fixture, scale_file
        self.proxy = self.fixture_proxy = None
        self.scale_proxies = []

    def main(self):
        if self.proxy is None:
            self.proxy = tango.DeviceProxy(self.device_name)
        return self.proxy

    def fixture(self):
        if self.fixture_name == "-":
            raise RuntimeError("no fixture device given")
        if self.fixture_proxy is None:
            self.fixture_proxy = tango.DeviceProxy(self.fixture_name)
        return self.fixture_proxy

    def scale(self, n):
        if not self.scale_proxies:
            with open(self.scale_file) as f:
                self.scale_proxies = [tango.DeviceProxy(name.strip()) for name in f if name.strip()]
        if len(self.scale_proxies) < n:
            raise RuntimeError("fewer devices than asked for in %s" % self.scale_file)
        return self.scale_proxies[:n]

    def run(self, op, n, w, call):
        for _ in range(w):
            call()
        clock = time.perf_counter_ns
        ns = [0] * n
        faults = minor_faults()
        for i in range(n):
            t0 = clock()
            call()
            ns[i] = clock() - t0
        self.samples.faults(op, minor_faults() - faults, n)
        self.samples.append(op, (t / 1000.0 for t in ns))

    # Each call ends with the value as Python sees it: a number, or a numpy array.
    def op(self, op, n, w):
        if op == "empty":
            self.run(op, n, w, lambda: None)
        elif op == "scalar":
            p = self.main()
            self.run(op, n, w, lambda: p.read_attribute("double_scalar").value)
        elif op == "image" or op.startswith("image_"):
            attr = "double_image_ro" if op == "image" else "double_image"
            p = self.main()
            self.run(op, n, w, lambda: p.read_attribute(attr).value)
        elif op == "ten":
            p = self.main()
            self.run(op, n, w, lambda: [a.value for a in p.read_attributes(TEN)])
        elif op == "ten_single":
            p = self.main()
            self.run(op, n, w, lambda: [p.read_attribute(a).value for a in TEN])
        elif op == "write":
            p = self.main()
            self.run(op, n, w, lambda: p.write_attribute("double_scalar_w", 1.5))
        elif op in ("command", "typed_command"):
            p = self.main()
            arg = 1.5 if op == "command" else typed(tango.CmdArgType.DevDouble, 1.5)
            self.run(op, n, w, lambda: p.command_inout("DevDouble", arg))
        elif op.startswith("peak_"):
            p = self.main()
            x = numpy.full(int(op[5:]), 0.25)
            p.command_inout("DevVarDoubleArray", x[:10])
            peak, held = peak_of(lambda: p.command_inout("DevVarDoubleArray", x), len(x))
            with open(os.path.join(self.samples.out_dir, "%s.%s.txt" % (self.samples.prefix, op)), "a") as f:
                f.write("%d %d\n" % (peak, held))
        elif op.startswith("array_") or op.startswith("typed_array_"):
            p = self.main()
            x = numpy.full(int(op.rsplit("_", 1)[1]), 0.25)
            # Given the plain array, command_inout asks the device for the command's argument type on
            # every call: that is how a Python program calls it. The typed row sends a DeviceData
            # made once.
            arg = typed(tango.CmdArgType.DevVarDoubleArray, x) if op.startswith("typed_") else x
            self.run(op, n, w, lambda: p.command_inout("DevVarDoubleArray", arg))
        elif op.startswith("strings_") or op.startswith("typed_strings_"):
            p = self.main()
            texts = ["text %d" % (i + 1) for i in range(int(op.rsplit("_", 1)[1]))]
            arg = typed(tango.CmdArgType.DevVarStringArray, texts) if op.startswith("typed_") else texts
            self.run(op, n, w, lambda: p.command_inout("DevVarStringArray", arg))
        elif op.startswith("events_flow_"):
            self.events_flow(op, int(op.rsplit("_", 1)[1]), n, w)
        elif op.startswith("events_drain_"):
            self.events_drain(op, int(op.rsplit("_", 1)[1]), n, w)
        elif op.startswith("devices_seq_"):
            devices = self.scale(int(op.rsplit("_", 1)[1]))
            self.run(op, n, w, lambda: [d.read_attribute("short_scalar_ro").value for d in devices])
        elif op.startswith("devices_async_"):
            devices = self.scale(int(op.rsplit("_", 1)[1]))

            def read_all():
                ids = [d.read_attribute_asynch("short_scalar_ro") for d in devices]
                return [d.read_attribute_reply(i, 0).value for d, i in zip(devices, ids)]
            self.run(op, n, w, read_all)
        else:
            raise RuntimeError("unknown operation %s" % op)

    def events_flow(self, op, count, n, w):
        """PushCount(count), then the queue drained as events come until the last is in hand: the
        time and the processor time (every thread: the library's event thread receives) per event."""
        events = Events(self.fixture(), 2 * count)
        try:
            us, cpu, faults = [], [], 0
            for i in range(w + n):
                f0, c0, t0 = minor_faults(), cpu_us(), time.perf_counter()
                events.push(count)
                got, last = 0, None
                deadline = time.monotonic() + 10
                while got < count:
                    k, v = events.drain()
                    got += k
                    if k:
                        last = v
                    else:
                        if time.monotonic() > deadline:
                            raise RuntimeError("the fixture's events did not arrive")
                        time.sleep(0.0002)
                t1, c1 = time.perf_counter(), cpu_us()
                if got != count or last != count:
                    raise RuntimeError("events lost or out of order")
                if i >= w:
                    us.append((t1 - t0) * 1e6 / count)
                    cpu.append((c1 - c0) / count)
                    faults += minor_faults() - f0
        finally:
            events.close()
        self.samples.faults(op, faults, n * count)
        self.samples.append(op, us)
        self.samples.append(op + ".cpu", cpu)

    def events_drain(self, op, count, n, w):
        """A queue holding `count` events taken at once: the time per event."""
        events = Events(self.fixture(), count)
        try:
            us, faults = [], 0
            for i in range(w + n):
                events.push(count)
                events.wait_for(count)
                f0, t0 = minor_faults(), time.perf_counter()
                got, last = events.drain()
                t1 = time.perf_counter()
                if got != count or last != count:
                    raise RuntimeError("events lost or out of order")
                if i >= w:
                    us.append((t1 - t0) * 1e6 / count)
                    faults += minor_faults() - f0
        finally:
            events.close()
        self.samples.faults(op, faults, n * count)
        self.samples.append(op, us)


def main(argv):
    if len(argv) != 6:
        print("usage: pytango_client.py PREFIX OUT_DIR DEVICE FIXTURE SCALE_FILE", file=sys.stderr)
        return 2
    client = Client(Samples(argv[1], argv[2]), argv[3], argv[4], argv[5])
    for line in sys.stdin:
        words = line.split()
        if len(words) != 3:
            print("error not an \"OP N W\" line: %s" % line.strip(), flush=True)
            continue
        try:
            client.op(words[0], int(words[1]), int(words[2]))
            print("ok", flush=True)
        except tango.DevFailed as e:
            print("error %s" % " / ".join("%s: %s" % (x.reason, x.desc) for x in e.args), flush=True)
        except Exception as e:  # the driver reports it and stops the run
            print("error %s: %s" % (type(e).__name__, e), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
