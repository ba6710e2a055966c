"""Turns the clients' samples into the benchmark's tables.

Percentiles are computed here, the same way for every client, from the times each one wrote. The
scale rows are fitted as time = fixed cost + cost per element x elements (weighted least squares on
the medians). The peak table takes the "peak held" lines (bytes) of the peak_N runs, one a process.
Usage: report.py SAMPLES_DIR TITLE CSV_OUT
"""
import glob
import os
import re
import sys

OPERATIONS = [
    ("scalar", "read double_scalar"),
    ("image", "read double_image_ro (251x251)"),
    ("ten", "tag 6: ten attributes in one call"),
    ("ten_single", "ten single reads"),
    ("array_1000", "DevVarDoubleArray 1e3 round trip"),
    ("array_1000000", "DevVarDoubleArray 1e6 round trip"),
    ("write", "write double_scalar_w"),
]
CLIENTS = [
    ("raw", "raw C++ (DeviceProxy)"),
    ("pytango", "PyTango"),
    ("octave", "Velmora in Octave"),
    ("floor", "host floor (minimal MEX)"),
    ("octave_malloc", "Velmora, glibc thresholds raised"),
]
IMAGE_SIDES = [16, 32, 64, 128, 251]
ARRAY_SIZES = [1, 10, 100, 1000, 10000, 100000, 1000000]
SCALE = [
    ("image_%d", IMAGE_SIDES, lambda s: s * s, "image read (double_image, side by side)"),
    ("array_%d", ARRAY_SIZES, lambda n: n, "DevVarDoubleArray round trip (elements)"),
]


def load(directory, client, name):
    path = os.path.join(directory, "%s.%s.txt" % (client, name))
    if not os.path.exists(path):
        return None
    with open(path) as f:
        values = sorted(float(line) for line in f if line.strip())
    return values or None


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
    return "%.2f" % (value / base) if base else "-"


def peak_table(directory):
    """Per size measured, the clients' median peak and held memory over their runs, in MB and as
    multiples of the data (8 bytes an element)."""
    sizes = sorted({int(m.group(1)) for m in (re.search(r"\.peak_(\d+)\.txt$", p)
                                                for p in glob.glob(os.path.join(directory, "*.peak_*.txt"))) if m})
    lines = []
    for n in sizes:
        data = 8.0 * n
        exponent = len(str(n)) - 1
        count = "1e%d" % exponent if n == 10 ** exponent else str(n)
        lines.append("Memory of one DevVarDoubleArray round trip of %s doubles (data %.1f MB), each run in a fresh "
                     "process: the high-water mark during the call and what stays resident with the result held, "
                     "both above the resident size before the call (which holds the argument)" % (count, data / 1e6))
        row = "{:<38} {:>5} {:>9} {:>7} {:>9} {:>7}"
        lines.append(row.format("client", "runs", "peak MB", "x data", "held MB", "x data"))
        for client, client_label in CLIENTS:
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


def main(argv):
    directory, title, csv_out = argv[1], argv[2], argv[3]
    lines = [title,
             "times per call in microseconds; x raw, x floor = median / median of the raw C++ client, of the host floor",
             ""]
    row = "{:<38} {:<34} {:>5} {:>9} {:>9} {:>9} {:>6} {:>7}"
    lines.append(row.format("operation", "client", "n", "p10", "median", "p90", "x raw", "x floor"))
    for name, label in OPERATIONS:
        base = {c: load(directory, c, name) for c in ("raw", "floor")}
        raw_m = median(base["raw"]) if base["raw"] else None
        floor_m = median(base["floor"]) if base["floor"] else None
        for client, client_label in CLIENTS:
            values = load(directory, client, name)
            if not values:
                continue
            m = median(values)
            lines.append(row.format(label, client_label, len(values), "%.1f" % percentile(values, 0.1),
                                    "%.1f" % m, "%.1f" % percentile(values, 0.9), ratio(m, raw_m),
                                    ratio(m, floor_m)))
            label = ""
        lines.append("")

    csv = ["family,client,elements,median_us"]
    for pattern, sizes, elements, label in SCALE:
        head = "{:<34}".format(label[:34]) + "".join("{:>10}".format(s) for s in sizes)
        lines.append(head + "{:>11}{:>12}".format("fixed us", "ns/element"))
        for client, client_label in CLIENTS:
            medians = []
            for s in sizes:
                values = load(directory, client, pattern % s)
                medians.append(median(values) if values else None)
            if all(m is None for m in medians):
                continue
            points = [(elements(s), m) for s, m in zip(sizes, medians) if m is not None]
            for n, m in points:
                csv.append("%s,%s,%d,%.3f" % (pattern.split("_")[0], client, n, m))
            f = fit(points)
            cells = "".join("{:>10}".format("%.1f" % m if m is not None else "-") for m in medians)
            tail = "{:>11}{:>12}".format("%.1f" % f[0], "%.3f" % (f[1] * 1000)) if f else ""
            lines.append("{:<34}".format(client_label[:34]) + cells + tail)
        lines.append("")
    lines.extend(peak_table(directory))
    with open(csv_out, "w") as out:
        out.write("\n".join(csv) + "\n")
    print("\n".join(line.rstrip() for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
