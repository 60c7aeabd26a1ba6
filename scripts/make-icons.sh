#!/usr/bin/env bash
# Renders the program's icon (packaging/com.zelt.twk208.svg) to the PNG sizes
# of the hicolor icon theme in packaging/icons/. The PNGs are kept in the
# repository, so building never needs this; run it after changing the SVG.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p packaging/icons
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" packaging/com.zelt.twk208.svg -o "packaging/icons/${size}.png"
done
ls -l packaging/icons
