"""Turns the clients' samples into the benchmark table.

Percentiles are computed here, the same way for every client, from the times each one wrote.
Usage: report.py SAMPLES_DIR TITLE
"""
import os
import sys

OPERATIONS = [
    ("read_double_scalar", "read_attribute double_scalar"),
    ("read_double_image_ro", "read_attribute double_image_ro (251x251)"),
    ("command_DevDouble", "command_inout DevDouble 3.5"),
]
CLIENTS = [
    ("raw", "raw C++ (DeviceProxy)"),
    ("pytango", "PyTango"),
    ("octave", "Octave + velmora"),
    ("octave_mmap", "Octave + velmora, mmap threshold raised"),
]
FLOORS = [
    ("tictoc", "tic/toc with nothing between"),
    ("version", "velmora(int16(-2)), no device work"),
    ("transpose_251x251", "x.' of a 251x251 double"),
]


def load(directory, client, name):
    path = os.path.join(directory, "%s.%s.txt" % (client, name))
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return sorted(float(line) for line in f if line.strip())


def percentile(sorted_values, q):
    """Linear interpolation between closest ranks."""
    position = q * (len(sorted_values) - 1)
    low = int(position)
    high = min(low + 1, len(sorted_values) - 1)
    return sorted_values[low] + (sorted_values[high] - sorted_values[low]) * (position - low)


def stats(values):
    return percentile(values, 0.1), percentile(values, 0.5), percentile(values, 0.9)


def main(argv):
    directory, title = argv[1], argv[2]
    lines = [title, "times per call in microseconds; ratio = median / raw C++ median", ""]
    row = "{:<44} {:<42} {:>6} {:>8} {:>8} {:>8} {:>7}"
    lines.append(row.format("operation", "client", "n", "p10", "median", "p90", "x raw"))
    for name, label in OPERATIONS:
        raw = load(directory, "raw", name)
        raw_median = stats(raw)[1] if raw else None
        for client, client_label in CLIENTS:
            values = load(directory, client, name)
            if not values:
                continue
            p10, p50, p90 = stats(values)
            ratio = "%.2f" % (p50 / raw_median) if raw_median else "-"
            lines.append(row.format(label, client_label, len(values),
                                    "%.1f" % p10, "%.1f" % p50, "%.1f" % p90, ratio))
            label = ""
        lines.append("")
    lines.append("Octave's own floor (the same timing loop):")
    for name, label in FLOORS:
        values = load(directory, "octave", name)
        if values:
            p10, p50, p90 = stats(values)
            lines.append(row.format(label, "Octave", len(values),
                                    "%.1f" % p10, "%.1f" % p50, "%.1f" % p90, ""))
    print("\n".join(line.rstrip() for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
