"""Turns the clients' samples into the benchmark's tables.

Percentiles are computed here, the same way for every client, from the times each one wrote. Each
client's own empty timed loop (the clock reads, and in Octave tic and toc) is measured in the same
process and its median taken off every per-call time of that process. Ratios are to the faster of
the two raw clients of the row (glibc as a process starts, or its thresholds raised), to the floor
(for the gateway's tags) and to the engine tag a named function calls, in the same Octave process.
The scale rows are fitted as time = fixed cost + cost per element x elements (weighted least squares
on the medians). The peak table takes the "peak held" lines (bytes) of the peak_N runs, one a
process.
Usage: report.py SAMPLES_DIR TITLE CSV_OUT
"""
import glob
import os
import re
import sys

RAW = ("raw", "raw_malloc")
FLOOR = ("floor", "floor_malloc")
# operation, label, the tag of the gateway, the named function's operation and label, the engine
# tag it calls.
OPERATIONS = [
    ("scalar", "read double_scalar", 5, "named_scalar", "velmora_read", 200),
    ("image", "read double_image_ro (251x251)", 5, "named_image", "velmora_read", 200),
    ("ten", "ten attributes in one call", 6, "named_ten", "velmora_read(dev, {ten})", 201),
    ("ten_single", "ten single reads", 5, None, None, None),
    ("write", "write double_scalar_w", 7, "named_write", "velmora_write", 203),
    ("command", "command DevDouble", 4, "named_command", "velmora_command", 205),
    ("array_1000", "DevVarDoubleArray 1e3 round trip", 4, None, None, None),
    ("array_1000000", "DevVarDoubleArray 1e6 round trip", 4, None, None, None),
    ("strings_10000", "DevVarStringArray 1e4 round trip", 4, "named_strings_10000", "velmora_command", 205),
]
IMAGE_SIDES = [16, 32, 64, 128, 251]
ARRAY_SIZES = [1, 10, 100, 1000, 10000, 100000, 1000000]
SCALE_CLIENTS = [
    ("raw", "", "raw C++"),
    ("raw_malloc", "", "raw C++, thresholds raised"),
    ("pytango", "", "PyTango"),
    ("pytango", "typed_", "PyTango, DeviceData made once"),
    ("octave", "", "Velmora (tag)"),
    ("octave_malloc", "", "Velmora, thresholds raised"),
    ("floor", "", "host floor"),
    ("floor_malloc", "", "host floor, thresholds raised"),
]
SCALE = [
    ("image_%d", IMAGE_SIDES, lambda s: s * s, "image read (double_image, side by side)"),
    ("array_%d", ARRAY_SIZES, lambda n: n, "DevVarDoubleArray round trip (elements)"),
]


class Samples:
    def __init__(self, directory):
        self.directory = directory
        self.empty = {}
        for prefix in ("raw", "raw_malloc", "pytango", "octave", "octave_malloc", "floor", "floor_malloc"):
            values = self.load(prefix, "empty", own=False)
            self.empty[prefix] = median(values) if values else 0.0

    def load(self, prefix, name, own=True):
        """The sorted samples of PREFIX.NAME, less the process's own empty loop when OWN."""
        path = os.path.join(self.directory, "%s.%s.txt" % (prefix, name))
        if not os.path.exists(path):
            return None
        with open(path) as f:
            values = sorted(float(line) for line in f if line.strip())
        if own and self.empty.get(prefix):
            values = [v - self.empty[prefix] for v in values]
        return values or None

    def faults(self, prefix, name, kind="faults"):
        """Minor page faults per call (or per event) over every round, of the client (kind "faults")
        or of the TangoTest server during the client's turns ("server"); None when not counted."""
        path = os.path.join(self.directory, "%s.%s.%s.txt" % (prefix, name, kind))
        if not os.path.exists(path):
            return None
        faults = calls = 0
        with open(path) as f:
            for line in f:
                if line.strip():
                    a, b = line.split()
                    faults += int(a)
                    calls += int(b)
        return faults / calls if calls else None

    def median(self, prefix, name, own=True):
        values = self.load(prefix, name, own)
        return median(values) if values else None


def percentile(sorted_values, q):
    """Linear interpolation between closest ranks."""
    position = q * (len(sorted_values) - 1)
    low = int(position)
    high = min(low + 1, len(sorted_values) - 1)
    return sorted_values[low] + (sorted_values[high] - sorted_values[low]) * (position - low)


def median(values):
    return percentile(values, 0.5)


def fit(points):
    """Least squares of t = a + b n over (n, t), each point weighted by 1/t^2: the sizes span six
    decades, and unweighted the largest would decide the fixed cost alone. Returns (a, b)."""
    if len(points) < 2:
        return None
    w = [1.0 / (t * t) for _, t in points]
    sw = sum(w)
    sn = sum(wi * n for wi, (n, _) in zip(w, points))
    st = sum(wi * t for wi, (_, t) in zip(w, points))
    snn = sum(wi * n * n for wi, (n, _) in zip(w, points))
    snt = sum(wi * n * t for wi, (n, t) in zip(w, points))
    den = sw * snn - sn * sn
    if den == 0:
        return None
    b = (sw * snt - sn * st) / den
    return (st - b * sn) / sw, b


def ratio(value, base):
    return "%.2f" % (value / base) if base and value is not None else ""


def number(v, digits=1):
    return ("%%.%df" % digits) % v if v is not None else "-"


def faults_cell(v):
    if v is None:
        return ""
    return "%.0f" % v if v >= 10 else "%.2f" % v if v < 1 else "%.1f" % v


def faster(samples, prefixes, name, own=True):
    medians = [m for m in (samples.median(p, name, own) for p in prefixes) if m is not None]
    return min(medians) if medians else None


def faster_raw(samples, name, own=True):
    return faster(samples, RAW, name, own)


def main_table(samples):
    lines = []
    row = "{:<34} {:<44} {:>5} {:>9} {:>9} {:>9} {:>7} {:>7} {:>6} {:>7} {:>8}"
    lines.append(row.format("operation", "client", "n", "p10", "median", "p90", "faults", "server", "x raw", "x floor",
                            "x engine"))
    for op, label, tag, named, named_label, engine in OPERATIONS:
        raw = faster_raw(samples, op)
        floor = faster(samples, FLOOR, op)
        engine_op = named.replace("named_", "engine_") if named else None
        engine_m = samples.median("octave", engine_op) if engine_op else None
        tag_label = "tag %d%s" % (tag, " x 10" if op == "ten_single" else "")
        rows = [("raw", op, "raw C++", None), ("raw_malloc", op, "raw C++, glibc thresholds raised", None),
                ("pytango", op, "PyTango", None), ("pytango", "typed_" + op, "PyTango, DeviceData made once", None),
                ("octave", op, "Velmora " + tag_label, floor),
                ("octave_malloc", op, "Velmora %s, thresholds raised" % tag_label, floor),
                ("floor", op, "host floor (%s)" % tag_label, None),
                ("floor_malloc", op, "host floor (%s), thresholds raised" % tag_label, None)]
        if named:
            rows += [("octave", named, named_label, None), ("octave", "wrapped_" + op, "an M-function making only "
                                                              "the engine call", None),
                     ("octave", engine_op, "engine tag %d" % engine, None)]
        for prefix, name, client_label, floor_base in rows:
            values = samples.load(prefix, name)
            if not values:
                continue
            m = median(values)
            lines.append(row.format(label, client_label, len(values), number(percentile(values, 0.1)), number(m),
                                    number(percentile(values, 0.9)), faults_cell(samples.faults(prefix, name)),
                                    faults_cell(samples.faults(prefix, name, "server")), ratio(m, raw), ratio(m, floor_base),
                                    ratio(m, engine_m) if name in (named, "wrapped_" + op) else ""))
            label = ""
        lines.append("")
    return lines


def scale_tables(samples, csv):
    lines = []
    for pattern, sizes, elements, label in SCALE:
        head = "{:<34}".format(label[:34]) + "".join("{:>10}".format(s) for s in sizes)
        lines.append(head + "{:>11}{:>12}{:>8}".format("fixed us", "ns/element", "faults"))
        for prefix, variant, client_label in SCALE_CLIENTS:
            medians = [samples.median(prefix, variant + pattern % s) for s in sizes]
            if all(m is None for m in medians):
                continue
            points = [(elements(s), m) for s, m in zip(sizes, medians) if m is not None]
            family = pattern.split("_")[0]
            for n, m in points:
                csv.append("%s,%s,%d,%.3f" % (family, prefix + ("_typed" if variant else ""), n, m))
            f = fit(points)
            cells = "".join("{:>10}".format(number(m)) for m in medians)
            tail = "{:>11}{:>12}".format("%.1f" % f[0], "%.3f" % (f[1] * 1000)) if f else ""
            # The page faults of the largest size, where fresh pages show.
            tail += "{:>8}".format(faults_cell(samples.faults(prefix, variant + pattern % sizes[-1])))
            lines.append("{:<34}".format(client_label[:34]) + cells + tail)
        lines.append("")
    return lines


def events_table(samples):
    flow = sorted({m.group(1) for m in (re.search(r"\.(?:named_|engine_)?events_flow_(\d+)\.txt$", p)
                                          for p in glob.glob(os.path.join(samples.directory, "*.txt"))) if m})
    lines = []
    for count in flow:
        burst, drain = "events_flow_" + count, "events_drain_" + count
        lines.append("Change events of the fixture's `pushed` (its database device, change subscription): a burst "
                     "of PushCount(%s) delivered and taken as it comes until the last is in hand (the command's "
                     "round trip included), and a queue holding %s taken in one call; us per event" % (count, count))
        row = "{:<44} {:>4} {:>8} {:>8} {:>8} {:>9} {:>8} {:>7} {:>7} {:>4} {:>8} {:>7}"
        lines.append(row.format("client", "n", "p10", "burst", "p90", "events/s", "cpu", "faults", "x raw", "n",
                                "drain", "x raw"))
        raw_burst = faster_raw(samples, burst, own=False)
        raw_drain = faster_raw(samples, drain, own=False)
        clients = [("raw", "", "raw C++ (queue of its own, get_events)"),
                   ("raw_malloc", "", "raw C++, glibc thresholds raised"),
                   ("pytango", "", "PyTango (queue of its own, get_events)"),
                   ("octave", "named_", "velmora_wait / velmora_events"),
                   ("octave", "engine_", "engine tag 213 / 212")]
        for prefix, variant, label in clients:
            b = samples.load(prefix, variant + burst, own=False)
            d = samples.load(prefix, variant + drain, own=False)
            if not b and not d:
                continue
            cpu = samples.median(prefix, variant + burst + ".cpu", own=False)
            mb = median(b) if b else None
            md = median(d) if d else None
            lines.append(row.format(label, len(b) if b else 0, number(percentile(b, 0.1), 2) if b else "-",
                                    number(mb, 2), number(percentile(b, 0.9), 2) if b else "-",
                                    "%.0f" % (1e6 / mb) if mb else "-", number(cpu, 2),
                                    faults_cell(samples.faults(prefix, variant + burst)), ratio(mb, raw_burst),
                                    len(d) if d else 0, number(md, 2), ratio(md, raw_drain)))
        push = samples.median("raw", burst + ".push", own=False)
        if push:
            lines.append(row.format("the fixture's PushCount(%s) itself" % count, "", "", number(push, 2), "",
                                    "%.0f" % (1e6 / push), "", "", ratio(push, raw_burst), "", "", ""))
        lines.append("cpu: processor time of the client's process per event over the burst, every thread (the "
                     "library receives events on threads of its own); the fixture's row: the command's round trip "
                     "in the raw client, which returns once every event is pushed: the rate no client can pass.")
        lines.append("")
    return lines


def devices_table(samples, csv):
    counts = sorted({int(m.group(1)) for m in (re.search(r"\.devices_seq_(\d+)\.txt$", p)
                                                for p in glob.glob(os.path.join(samples.directory, "*.txt"))) if m})
    if not counts:
        return []
    top = counts[-1]
    lines = ["One scalar (short_scalar_ro) of each of N TangoTest devices (10 a server), median us per call"]
    lines.append("{:<52}".format("client") + "".join("{:>10}".format("N=%d" % n) for n in counts) +
                 "{:>11}{:>11}{:>10}".format("x raw asy", "x raw seq", "x engine"))
    clients = [("raw", "devices_seq_%d", "raw C++, one after another"),
               ("raw", "devices_async_%d", "raw C++, asynchronous (read_attribute_asynch)"),
               ("pytango", "devices_seq_%d", "PyTango, one after another"),
               ("pytango", "devices_async_%d", "PyTango, asynchronous (read_attribute_asynch)"),
               ("octave", "devices_seq_%d", "Velmora tag 5, one after another"),
               ("octave", "named_devices_%d", "velmora_read({d1..dN}, attr)"),
               ("octave", "engine_devices_%d", "engine tag 202")]
    raw_async = samples.median("raw", "devices_async_%d" % top)
    raw_seq = samples.median("raw", "devices_seq_%d" % top)
    engine = samples.median("octave", "engine_devices_%d" % top)
    for prefix, pattern, label in clients:
        medians = [samples.median(prefix, pattern % n) for n in counts]
        if all(m is None for m in medians):
            continue
        key = prefix + "_" + pattern.split("_%d")[0]
        for n, m in zip(counts, medians):
            if m is not None:
                csv.append("devices,%s,%d,%.3f" % (key, n, m))
        last = medians[-1]
        lines.append("{:<52}".format(label) + "".join("{:>10}".format(number(m)) for m in medians) +
                     "{:>11}{:>11}{:>10}".format(ratio(last, raw_async), ratio(last, raw_seq),
                                                 ratio(last, engine) if pattern.startswith("named") else ""))
    lines.append("ratios at N=%d, to the raw client's asynchronous and sequential reads and to the engine tag" % top)
    lines.append("")
    return lines


def goals(samples):
    """The lead's goals, reported, never asserted."""
    lines = []
    counts = sorted({int(m.group(1)) for m in (re.search(r"\.named_devices_(\d+)\.txt$", p)
                                                for p in glob.glob(os.path.join(samples.directory, "*.txt"))) if m})
    if counts:
        n = counts[-1]
        named = samples.median("octave", "named_devices_%d" % n)
        asynch = samples.median("raw", "devices_async_%d" % n)
        raw_seq = samples.median("raw", "devices_seq_%d" % n)
        tag_seq = samples.median("octave", "devices_seq_%d" % n)
        if named and asynch and raw_seq and tag_seq:
            lines.append("goal, N=%d devices: velmora_read %.2fx the raw asynchronous client (goal 1.5x or less), "
                         "%.1fx faster than the raw client's sequential reads and %.1fx faster than the tag's "
                         "(goal 5x or more)" % (n, named / asynch, raw_seq / named, tag_seq / named))
    for p in glob.glob(os.path.join(samples.directory, "octave.named_events_flow_*.txt")):
        m = re.search(r"named_(events_flow_\d+)\.txt$", p)
        if not m:
            continue
        burst = m.group(1)
        named = samples.median("octave", "named_" + burst, own=False)
        raw = faster_raw(samples, burst, own=False)
        py = samples.median("pytango", burst, own=False)
        if named and raw and py:
            lines.append("goal, events: velmora_wait's burst %.2fx the raw client's cost per event (goal 1.2x or less), "
                         "%.2fx PyTango's (goal below 1)" % (named / raw, named / py))
    return lines + ([""] if lines else [])


def peak_table(directory):
    """Per size measured, the clients' median peak and held memory over their runs, in MB and as
    multiples of the data (8 bytes an element)."""
    sizes = sorted({int(m.group(1)) for m in (re.search(r"\.peak_(\d+)\.txt$", p)
                                                for p in glob.glob(os.path.join(directory, "*.peak_*.txt"))) if m})
    lines = []
    labels = [("raw", "raw C++"), ("pytango", "PyTango"), ("octave", "Velmora (tag 4)"), ("floor", "host floor")]
    for n in sizes:
        data = 8.0 * n
        exponent = len(str(n)) - 1
        count = "1e%d" % exponent if n == 10 ** exponent else str(n)
        lines.append("Memory of one DevVarDoubleArray round trip of %s doubles (data %.1f MB), each run in a fresh "
                     "process: the high-water mark during the call and what stays resident with the result held, "
                     "both above the resident size before the call (which holds the argument)" % (count, data / 1e6))
        row = "{:<38} {:>5} {:>9} {:>7} {:>9} {:>7}"
        lines.append(row.format("client", "runs", "peak MB", "x data", "held MB", "x data"))
        for client, client_label in labels:
            path = os.path.join(directory, "%s.peak_%d.txt" % (client, n))
            if not os.path.exists(path):
                continue
            with open(path) as f:
                runs = [tuple(float(v) for v in line.split()) for line in f if line.strip()]
            if not runs:
                continue
            peak = median(sorted(r[0] for r in runs))
            held = median(sorted(r[1] for r in runs))
            lines.append(row.format(client_label, len(runs), "%.1f" % (peak / 1e6), "%.2f" % (peak / data),
                                    "%.1f" % (held / 1e6), "%.2f" % (held / data)))
        lines.append("")
    return lines


def load_line(directory):
    path = os.path.join(directory, "load.txt")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        loads = [float(v) for v in f.read().split()]
    if not loads:
        return []
    middle = loads[1:-1] or loads
    return ["load average (1 min): %.2f at the start, %.2f to %.2f at the rounds' starts, %.2f at the end"
            % (loads[0], min(middle), max(middle), loads[-1])]


def main(argv):
    directory, title, csv_out = argv[1], argv[2], argv[3]
    samples = Samples(directory)
    empties = ", ".join("%s %.2f" % (p, v) for p, v in samples.empty.items() if v)
    lines = [title] + load_line(directory)
    lines += ["times per call in microseconds, each less its process's empty timed loop (median us: %s; in Octave "
              "t = tic; us(i) = toc (t), whose clock ticks in steps of about 1 us)" % empties,
              "faults: minor page faults per call of the client (getrusage, every thread); server: of the TangoTest "
              "server during the client's turns (its untimed calls too)",
              "x raw: median / the faster raw client's (glibc as it starts, or thresholds raised); x floor: the tag / "
              "the faster host floor's (the same two ways); x engine: the named function / the engine tag it calls, "
              "in the same Octave process",
              ""]
    lines += main_table(samples)
    csv = ["family,client,elements,median_us"]
    lines += scale_tables(samples, csv)
    lines += events_table(samples)
    lines += devices_table(samples, csv)
    lines += goals(samples)
    lines += peak_table(directory)
    with open(csv_out, "w") as out:
        out.write("\n".join(csv) + "\n")
    print("\n".join(line.rstrip() for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
