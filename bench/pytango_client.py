"""The same calls through PyTango, Tango's own Python binding, as a second peer.

Run with Debian's /usr/bin/python3: python3-tango is built for it.
Usage: pytango_client.py DEVICE OUT_DIR [ITERATIONS [WARMUP]]
Appends to OUT_DIR/pytango.<operation>.txt, one time per call in microseconds a line.
"""
import os
import sys
import time

import tango


def run(out_dir, name, iterations, warmup, call):
    for _ in range(warmup):
        call()
    clock = time.perf_counter_ns
    ns = [0] * iterations
    for i in range(iterations):
        t0 = clock()
        call()
        ns[i] = clock() - t0
    with open(os.path.join(out_dir, "pytango.%s.txt" % name), "a") as f:
        f.writelines("%.3f\n" % (t / 1000.0) for t in ns)


def main(argv):
    if len(argv) < 3:
        print("usage: pytango_client.py DEVICE OUT_DIR [ITERATIONS [WARMUP]]", file=sys.stderr)
        return 2
    device, out_dir = argv[1], argv[2]
    iterations = int(argv[3]) if len(argv) > 3 else 1000
    warmup = int(argv[4]) if len(argv) > 4 else 100
    proxy = tango.DeviceProxy(device)

    # Each call ends with the value as Python sees it: a float, or a numpy array for the image.
    run(out_dir, "read_double_scalar", iterations, warmup,
        lambda: proxy.read_attribute("double_scalar").value)
    image = proxy.read_attribute("double_image_ro").value
    if image.shape != (251, 251):
        print("pytango_client: double_image_ro has shape %s" % (image.shape,), file=sys.stderr)
        return 1
    run(out_dir, "read_double_image_ro", iterations, warmup,
        lambda: proxy.read_attribute("double_image_ro").value)
    # PyTango's command_inout asks the device for the command's argument type on every call (a
    # second round trip): that is how a Python program calls it, so that is what is timed.
    run(out_dir, "command_DevDouble", iterations, warmup,
        lambda: proxy.command_inout("DevDouble", 3.5))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
