#!/usr/bin/env python3
"""Builds packaging/windows/twk208.ico, the Windows programs' icon, from the
icon's PNG sizes in packaging/icons/: each size kept as PNG inside the ICO
(Windows reads PNG entries of any size), so the icon matches the Linux one
pixel for pixel. Run again after the PNGs change."""
import struct
from pathlib import Path

root = Path(__file__).resolve().parent.parent
sizes = [16, 24, 32, 48, 64, 128, 256]
images = [(root / "packaging/icons" / f"{s}.png").read_bytes() for s in sizes]
for s, png in zip(sizes, images):
    width, height = struct.unpack(">II", png[16:24])  # the IHDR chunk
    assert png[:8] == b"\x89PNG\r\n\x1a\n" and (width, height) == (s, s), s
header = struct.pack("<HHH", 0, 1, len(sizes))
offset = len(header) + 16 * len(sizes)
entries = b""
for s, png in zip(sizes, images):
    entries += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
(root / "packaging/windows/twk208.ico").write_bytes(header + entries + b"".join(images))
