"""The benchmark's operations through PyTango, Tango's own Python binding, as a second peer.

Run with Debian's /usr/bin/python3: python3-tango is built for it.
Usage: pytango_client.py DEVICE OUT_DIR ITERATIONS WARMUP OP...
Operations as in bench/octave_client.m. Appends to OUT_DIR/pytango.OP.txt, one time per call in
microseconds a line; peak_N appends the memory of one round trip instead ("peak held" in bytes, see
peak_of), and is run alone in a fresh process.
"""
import os
import sys
import time

import numpy
import tango

TEN = ["double_scalar", "double_scalar_rww", "long_scalar", "long_scalar_rww", "short_scalar",
       "short_scalar_ro", "short_scalar_rww", "double_spectrum_ro", "long_spectrum_ro", "short_spectrum_ro"]


def counts(op, iterations, warmup):
    """Fewer calls for the large arrays, the same rule in every client."""
    elements = int(op[6:]) if op.startswith("array_") else 0
    if elements > 65536:
        return max(20, iterations // 20), max(3, warmup // 20)
    return iterations, warmup


def run(out_dir, op, iterations, warmup, call):
    iterations, warmup = counts(op, iterations, warmup)
    for _ in range(warmup):
        call()
    clock = time.perf_counter_ns
    ns = [0] * iterations
    for i in range(iterations):
        t0 = clock()
        call()
        ns[i] = clock() - t0
    with open(os.path.join(out_dir, "pytango.%s.txt" % op), "a") as f:
        f.writelines("%.3f\n" % (t / 1000.0) for t in ns)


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


def main(argv):
    if len(argv) < 6:
        print("usage: pytango_client.py DEVICE OUT_DIR ITERATIONS WARMUP OP...", file=sys.stderr)
        return 2
    device, out_dir = argv[1], argv[2]
    iterations, warmup = int(argv[3]), int(argv[4])
    proxy = tango.DeviceProxy(device)
    # Each call ends with the value as Python sees it: a number, or a numpy array.
    for op in argv[5:]:
        if op == "scalar":
            run(out_dir, op, iterations, warmup, lambda: proxy.read_attribute("double_scalar").value)
        elif op == "image" or op.startswith("image_"):
            attr = "double_image_ro" if op == "image" else "double_image"
            run(out_dir, op, iterations, warmup, lambda: proxy.read_attribute(attr).value)
        elif op == "ten":
            run(out_dir, op, iterations, warmup, lambda: [a.value for a in proxy.read_attributes(TEN)])
        elif op == "ten_single":
            run(out_dir, op, iterations, warmup, lambda: [proxy.read_attribute(n).value for n in TEN])
        elif op == "write":
            run(out_dir, op, iterations, warmup, lambda: proxy.write_attribute("double_scalar_w", 1.5))
        elif op.startswith("peak_"):
            x = numpy.full(int(op[5:]), 0.25)
            proxy.command_inout("DevVarDoubleArray", x[:10])
            peak, held = peak_of(lambda: proxy.command_inout("DevVarDoubleArray", x), len(x))
            with open(os.path.join(out_dir, "pytango.%s.txt" % op), "a") as f:
                f.write("%d %d\n" % (peak, held))
        elif op.startswith("array_"):
            x = numpy.full(int(op[6:]), 0.25)
            # PyTango's command_inout asks the device for the command's argument type on every call (a
            # second round trip): that is how a Python program calls it, so that is what is timed.
            run(out_dir, op, iterations, warmup, lambda: proxy.command_inout("DevVarDoubleArray", x))
        else:
            print("pytango_client: unknown operation %s" % op, file=sys.stderr)
            return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
