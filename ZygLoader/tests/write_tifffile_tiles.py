"""Writes one OME-TIFF tile file of two planes with tifffile in a layout other
writers use, the given XML text as the ImageDescription of directory 0, and
beside it
OUT.pixels: the pixels of directory 0 as tifffile decodes them, samples of a
pixel together, in the host's byte order.

Layouts (256 x 256 tiles unless told otherwise):
  rgb8-contig     RGB, 8 bits, samples of a pixel together (control)
  rgb8-planar     RGB, 8 bits, one sample plane after the other
  rgb8-planar-strips  the same in strips, one per sample plane
  grey16-le       grey, 16 bits, little-endian (control)
  grey16-be       grey, 16 bits, big-endian
  rgb16-planar-be RGB, 16 bits, sample planes apart, big-endian
  jpeg            JPEG, one 16 x 16 tile per directory: JPEGDIR holds
                  N.tile and N.tables for directories N = 0, 1, ...; the
                  streams are libtiff's, tifffile lays out the file
  jpeg-planar-rgb two directories of RGB JPEG, sample planes apart: streams
                  0, 1 and 2 of JPEGDIR as the planes, the tables of 0

usage: write_tifffile_tiles.py OUT XMLFILE LAYOUT [JPEGDIR]
"""
import os
import sys

import numpy
import tifffile

SIDE = 256
# The largest grey sample: 12 significant bits.
LARGEST_GREY = 0x0ABC


def rgb(dtype):
    """R 10, G 20, B 30 at (0, 0); each pixel differs from its neighbours."""
    pixels = numpy.arange(SIDE * SIDE, dtype=numpy.uint64).reshape(SIDE, SIDE, 1)
    values = (pixels * 7 + numpy.array([10, 20, 30], dtype=numpy.uint64)) % 251
    return values.astype(dtype)


def grey16():
    values = numpy.arange(SIDE * SIDE, dtype=numpy.uint64) * 37 % LARGEST_GREY
    values[0] = LARGEST_GREY
    return values.astype(numpy.uint16).reshape(SIDE, SIDE)


LAYOUTS = {
    "rgb8-contig": (lambda: rgb(numpy.uint8), "<", dict(photometric="rgb", planarconfig="contig", tile=(SIDE, SIDE))),
    "rgb8-planar": (lambda: rgb(numpy.uint8), "<", dict(photometric="rgb", planarconfig="separate", tile=(SIDE, SIDE))),
    "rgb8-planar-strips": (lambda: rgb(numpy.uint8), "<",
                           dict(photometric="rgb", planarconfig="separate", rowsperstrip=SIDE)),
    "grey16-le": (grey16, "<", dict(photometric="minisblack", tile=(SIDE, SIDE))),
    "grey16-be": (grey16, ">", dict(photometric="minisblack", tile=(SIDE, SIDE))),
    "rgb16-planar-be": (lambda: rgb(numpy.uint16) * 257, ">",
                        dict(photometric="rgb", planarconfig="separate", tile=(SIDE, SIDE))),
}


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def encoded_only(data, **kwargs):
    raise RuntimeError("only streams encoded beforehand are written")


def write_jpeg_planar_rgb(out, description, folder):
    """RGB of three grey streams, one per sample plane."""
    # tifffile asks for an encoder even when handed encoded tiles.
    tifffile.TIFF.COMPRESSORS._codecs[7] = encoded_only
    planes = [read(folder, f"{plane}.tile") for plane in range(3)]
    with tifffile.TiffWriter(out) as tif:
        for directory in range(2):
            tif.write(iter(planes), shape=(3, 16, 16), dtype="uint8", tile=(16, 16), compression="jpeg",
                      jpegtables=read(folder, "0.tables"), photometric="rgb", planarconfig="separate",
                      metadata=None, description=description if directory == 0 else None)


def write_jpeg(out, description, folder):
    """Directories of libtiff's abbreviated streams, each with its own tables."""
    # tifffile asks for an encoder even when handed encoded tiles.
    tifffile.TIFF.COMPRESSORS._codecs[7] = encoded_only
    with tifffile.TiffWriter(out) as tif:
        directory = 0
        while os.path.exists(os.path.join(folder, f"{directory}.tile")):
            tif.write(iter([read(folder, f"{directory}.tile")]), shape=(16, 16), dtype="uint8", tile=(16, 16),
                      compression="jpeg", jpegtables=read(folder, f"{directory}.tables"), photometric="minisblack",
                      metadata=None,
                      description=description if directory == 0 else None)
            directory += 1


def main():
    out, xml_file, layout = sys.argv[1:4]
    with open(xml_file, encoding="utf-8") as f:
        description = f.read()
    if layout == "jpeg":
        write_jpeg(out, description, sys.argv[4])
        return
    if layout == "jpeg-planar-rgb":
        write_jpeg_planar_rgb(out, description, sys.argv[4])
        return
    make, byteorder, options = LAYOUTS[layout]
    data = make()
    if options.get("planarconfig") == "separate":
        # tifffile takes sample planes as the first axis.
        data = numpy.moveaxis(data, -1, 0)
    with tifffile.TiffWriter(out, byteorder=byteorder) as tif:
        # Two planes: the second's samples one above the first's.
        for plane in range(2):
            tif.write(data + plane, compression=None, description=description if plane == 0 else None,
                      metadata=None, **options)
    page = tifffile.TiffFile(out).pages[0]
    pixels = page.asarray()
    if page.planarconfig == 2:
        pixels = numpy.moveaxis(pixels, 0, -1)
    with open(out + ".pixels", "wb") as f:
        f.write(numpy.ascontiguousarray(pixels, dtype=pixels.dtype.newbyteorder("=")).tobytes())


if __name__ == "__main__":
    main()
