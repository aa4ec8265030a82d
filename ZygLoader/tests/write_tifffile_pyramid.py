"""Writes a tiled 8-bit pyramid with tifffile: levels halving in size, each
level as successive directories (one per plane), the given XML text as the
ImageDescription of directory 0. With SAMPLES 3 each directory holds RGB
pixels (SamplesPerPixel 3, interleaved); otherwise grey. Every directory's
pixels differ from those of every other.

usage: write_tifffile_pyramid.py OUT XMLFILE WIDTH LENGTH LEVELS PLANES [SAMPLES]
"""
import sys

import numpy
import tifffile

# Pixel values run through 0 .. PATTERN_PERIOD - 1.
PATTERN_PERIOD = 251


def pixels(length, width, samples, directory):
    shape = (length, width, samples) if samples > 1 else (length, width)
    values = numpy.arange(length * width * samples, dtype=numpy.uint64) + directory * 97
    return (values % PATTERN_PERIOD).astype(numpy.uint8).reshape(shape)


def main():
    out, xml_file = sys.argv[1], sys.argv[2]
    width, length, levels, planes = (int(v) for v in sys.argv[3:7])
    samples = int(sys.argv[7]) if len(sys.argv) > 7 else 1
    photometric = "rgb" if samples == 3 else "minisblack"
    with open(xml_file, encoding="utf-8") as f:
        description = f.read()
    with tifffile.TiffWriter(out) as tif:
        directory = 0
        for level in range(levels):
            for _ in range(planes):
                data = pixels(length >> level, width >> level, samples, directory)
                tif.write(data, tile=(256, 256), photometric=photometric, planarconfig="contig", compression=None,
                          description=description if directory == 0 else None, metadata=None)
                directory += 1


if __name__ == "__main__":
    main()
