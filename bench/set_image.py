"""Writes TangoTest's double_image as a SIDE by SIDE image, for the image rows of the benchmark.

Usage: set_image.py DEVICE SIDE
"""
import sys

import numpy
import tango


def main(argv):
    side = int(argv[2])
    tango.DeviceProxy(argv[1]).write_attribute(
        "double_image", numpy.arange(side * side, dtype=float).reshape(side, side))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
