#!/usr/bin/env bash
# Regenerates the SVG sources and renders them into resources/Picture/, at
# their own size and twice that.
# Generation-time tools only (the build uses the committed PNGs):
#   apt-get install librsvg2-bin   (rsvg-convert)
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 draw.py
out=../Picture
find svg -name '*.svg' ! -name 'logo*.svg' | while read -r f; do
  rel=${f#svg/}
  mkdir -p "$out/$(dirname "$rel")"
  rsvg-convert -o "$out/${rel%.svg}.png" "$f"
  # Qt picks the @2x twin on screens scaled above 1 (high-DPI pixmaps).
  rsvg-convert -z 2 -o "$out/${rel%.svg}@2x.png" "$f"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in 16 32 48 256; do rsvg-convert -o "$tmp/$s.png" "svg/logo$s.svg"; done
cp "$tmp/256.png" "$out/logo.png"
# The same renders are the desktop menu icon the package installs.
for s in 16 32 48 256; do
  mkdir -p "../../packaging/icons/${s}x$s"
  cp "$tmp/$s.png" "../../packaging/icons/${s}x$s/quelmo.png"
done
# An ICO file holding the PNG renders as they are (Vista-style entries).
/usr/bin/python3 - "$tmp" "$out/logo.ico" <<'PY'
import struct, sys
sizes = [16, 32, 48, 256]
blobs = [open(f"{sys.argv[1]}/{s}.png", "rb").read() for s in sizes]
head = struct.pack("<HHH", 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
entries = b""
for s, b in zip(sizes, blobs):
    entries += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(b), offset)
    offset += len(b)
open(sys.argv[2], "wb").write(head + entries + b"".join(blobs))
PY
