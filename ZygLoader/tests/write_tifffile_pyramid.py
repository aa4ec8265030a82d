"""Writes a tiled 8-bit pyramid with tifffile: levels halving in size, each
level as successive directories (one per plane), the given XML text as the
ImageDescription of directory 0.

usage: write_tifffile_pyramid.py OUT XMLFILE WIDTH LENGTH LEVELS PLANES
"""
import sys

import numpy
import tifffile


def main():
    out, xml_file = sys.argv[1], sys.argv[2]
    width, length, levels, planes = (int(v) for v in sys.argv[3:7])
    with open(xml_file, encoding="utf-8") as f:
        description = f.read()
    with tifffile.TiffWriter(out) as tif:
        first = True
        for level in range(levels):
            data = numpy.zeros((length >> level, width >> level), dtype=numpy.uint8)
            for _ in range(planes):
                tif.write(data, tile=(256, 256), photometric="minisblack", compression=None,
                          description=description if first else None, metadata=None)
                first = False


if __name__ == "__main__":
    main()
