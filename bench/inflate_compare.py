#!/usr/bin/env python3
"""Times inflating one deflate member of a zip archive with zlib and with
libdeflate (through ctypes), median of several runs each.

    bench/inflate_compare.py ARCHIVE [MEMBER]
"""
import ctypes
import statistics
import struct
import sys
import time
import zipfile
import zlib


def main():
    path = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) > 2 else "conversations.json"
    info = zipfile.ZipFile(path).getinfo(name)
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        name_len, extra_len = struct.unpack("<HH", header[26:30])
        f.seek(info.header_offset + 30 + name_len + extra_len)
        raw = f.read(info.compress_size)
    lib = ctypes.CDLL("libdeflate.so.0")
    lib.libdeflate_alloc_decompressor.restype = ctypes.c_void_p
    inflater = ctypes.c_void_p(lib.libdeflate_alloc_decompressor())
    out = ctypes.create_string_buffer(info.file_size)
    with_zlib, with_libdeflate = [], []
    for _ in range(5):
        t = time.perf_counter()
        zlib.decompress(raw, -15, info.file_size)
        with_zlib.append(time.perf_counter() - t)
        t = time.perf_counter()
        lib.libdeflate_deflate_decompress(inflater, raw, ctypes.c_size_t(len(raw)), out,
                                          ctypes.c_size_t(info.file_size), None)
        with_libdeflate.append(time.perf_counter() - t)
    print(f"{info.compress_size} -> {info.file_size} bytes; median seconds: "
          f"zlib {zlib.ZLIB_RUNTIME_VERSION} {statistics.median(with_zlib):.3f}, "
          f"libdeflate {statistics.median(with_libdeflate):.3f}")


if __name__ == "__main__":
    sys.exit(main())
