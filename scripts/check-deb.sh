#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 system and tries it: a
# minimal bookworm made with debootstrap in a folder, the package installed
# there with apt-get (which fetches its dependencies from Debian's archive),
# then the installed tool's lint, check and print, the editor started on the
# offscreen platform, and a Clone Read from the installed simulator.
#
#   scripts/check-deb.sh [build/twk208_*.deb] [FOLDER]
#
# Needs root, debootstrap and the network (Debian's archive); not part of the
# test command, which stays offline. FOLDER (default: a new temporary one) is
# removed at the end unless KEEP=1.
set -euo pipefail
deb=${1:-$(ls build/twk208_*_amd64.deb 2>/dev/null | head -n1)}
[ -f "$deb" ] || { echo "check-deb: no package; build it with: cmake --build build --target package" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "check-deb: run as root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check-deb: apt-get install debootstrap" >&2; exit 2; }
root=${2:-$(mktemp -d /tmp/twk208-deb.XXXXXX)}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done
  [ "${KEEP:-0}" = 1 ] || rm -rf "$root"
}
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "== a minimal Debian 12 in $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
    || { tail -20 "$root.debootstrap.log" >&2; exit 1; }
  rm -f "$root.debootstrap.log"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
cp "$deb" "$root/tmp/"
pkg=/tmp/$(basename "$deb")

echo "== apt-get install $pkg"
chroot "$root" env DEBIAN_FRONTEND=noninteractive bash -c \
  "apt-get update -q >/dev/null && apt-get install -y -q $pkg >/tmp/install.log 2>&1 || { tail -30 /tmp/install.log; exit 1; }"

echo "== the installed programs"
chroot "$root" env HOME=/root bash -euo pipefail -c '
cd /tmp
for p in twk208 twk208-cli twk208-radiosim; do command -v $p; done
twk208-cli lint
twk208-cli check /usr/share/twk208/TWK208_Initial.cln
twk208-cli print /usr/share/twk208/TWK208_Initial.cln --pdf /tmp/all.pdf | tail -n1
status=0; QT_QPA_PLATFORM=offscreen timeout 5 twk208 >/tmp/editor.log 2>&1 || status=$?
[ "$status" = 124 ] || { cat /tmp/editor.log; echo "the editor ended with $status"; exit 1; }
echo "the editor ran for 5 s (offscreen)"
twk208-radiosim --in /usr/share/twk208/TWK208_Initial.cln --out /tmp/radio.cln >/tmp/sim.txt 2>&1 &
sim=$!
for _ in $(seq 50); do grep -q /dev/pts/ /tmp/sim.txt && break; sleep 0.1; done
pty=$(grep -o "/dev/pts/[0-9]*" /tmp/sim.txt | head -n1)
timeout 60 twk208-cli read --port "$pty" --speed high --out /tmp/read.cln
kill $sim 2>/dev/null || true
'
echo "check-deb: $(basename "$deb") installs on a clean Debian 12 and works"
