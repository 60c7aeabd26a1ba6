#!/usr/bin/env bash
# The Windows build, tested under Wine: cross-builds the core, twk208-cli and
# the core's test suites with MinGW-w64 in build-win/, runs the suites, then
# runs twk208-cli.exe end to end: check, validate, the export/import round
# trip, and info/read/write over COM ports that Wine links to
# twk208-radiosim's pseudo-terminals (the simulator comes from the Linux
# build in build/), with an injected fault, a missing port and a port in use.
# Wine runs in its own prefix in build-win/wine, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-win
sim=build/bin/twk208-radiosim
linux_cli=build/bin/twk208-cli
[ -x "$sim" ] && [ -x "$linux_cli" ] || { echo "wine-test: build the Linux tools first" >&2; exit 1; }

start=$(date +%s)
echo "== Windows cross-build ($build/)"
# -O2 as in the Linux build, without debug information: a third less to build.
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DTWK208_BUILD_UI=OFF -DTWK208_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
built=$(date +%s)

# A private prefix; no window, no Mono or Gecko installer, no debug output;
# UTF-8 file names and arguments whatever the machine's locale.
export WINEPREFIX="$PWD/$build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== creating the Wine prefix"
  wineboot --init >/dev/null 2>&1 || true
fi
# One server and one set of Wine's own services for the whole run (they
# would otherwise start and stop with every program, and services started
# by a test would hold its output open); all stopped again at the end.
wineserver -w  # a server still running (from wineboot) ends first
wineserver -p >"$build/wineserver.log" 2>&1
wineboot >/dev/null 2>&1 || true
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -f "$WINEPREFIX"/dosdevices/com5 "$WINEPREFIX"/dosdevices/com6 "$WINEPREFIX"/dosdevices/com7
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
[ -f "$WINEPREFIX/system.reg" ] || { echo "wine-test: wineboot made no prefix" >&2; exit 1; }

echo "== core test suites under Wine"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

echo "== twk208-cli.exe end to end under Wine"
work="$PWD/$build/e2e"
rm -rf "$work"
mkdir -p "$work"
winpath() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }  # Z: is / in the prefix
cli() { timeout 300 wine "$build/bin/twk208-cli.exe" "$@"; }
failures=0
# expect STATUS NAME COMMAND...: runs it, keeps its output in $work/NAME.out/.err.
expect() {
  local want=$1 name=$2 got=0
  shift 2
  "$@" >"$work/$name.out" 2>"$work/$name.err" || got=$?
  if [ "$got" != "$want" ]; then
    echo "FAILED $name: exit $got, expected $want"
    sed 's/^/  | /' "$work/$name.out" "$work/$name.err"
    failures=$((failures + 1))
    return 1
  fi
  echo "ok     $name"
}
# check NAME CONDITION...: a further condition on a step's results.
check() {
  local name=$1
  shift
  if "$@"; then echo "ok     $name"; else
    echo "FAILED $name"
    failures=$((failures + 1))
  fi
}
# sim PORT FLAGS...: a simulated radio on COMn, until the end of the run.
sim() {
  local port=$1
  shift
  "$sim" --link "$WINEPREFIX/dosdevices/com$port" "$@" >"$work/sim$port.out" 2>"$work/sim$port.err" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/sim$port.out" ] && return 0; sleep 0.05; done
  echo "wine-test: the simulator did not start" >&2
  exit 1
}

initial="resources/TWK208_Initial.cln"
boat="$work/Bootsplan ä.cln"  # a name outside ASCII, as Windows users have them
cp "$initial" "$boat"
expect 0 check cli check "$(winpath "$boat")" || true
expect 0 validate cli validate "$(winpath "$boat")" || true

# Export: the same CSV bytes as the Linux tool, into a folder and to stdout.
expect 0 export cli export "$(winpath "$boat")" --out "$(winpath "$work/Tabellen ä")" || true
"$linux_cli" export "$initial" --out "$work/linux" 2>/dev/null
check "export: the same files as on Linux" diff -r "$work/linux" "$work/Tabellen ä"
expect 0 export-stdout cli export "$(winpath "$boat")" --sheet GI_Sheet_IntCh --out - || true
check "export to stdout: the same bytes" cmp -s "$work/export-stdout.out" "$work/linux/INT channels.csv"
# Import: unchanged sheets change nothing; an edited name comes back.
expect 0 import-same cli import "$(winpath "$boat")" --sheet GI_Sheet_IntCh \
  --csv "$(winpath "$work/Tabellen ä/INT channels.csv")" --out "$(winpath "$work/same.cln")" || true
check "import: an unchanged sheet leaves every byte" "$linux_cli" diff "$initial" "$work/same.cln"
sed 's/^1,,-,-,25 W,Duplex,TELEPHONE/1,,-,-,25 W,Duplex,HARBOUR/' "$work/linux/INT channels.csv" \
  >"$work/edited.csv"
check "import: the edit is in the CSV" grep -q HARBOUR "$work/edited.csv"
expect 0 import-edit cli import "$(winpath "$boat")" --sheet GI_Sheet_IntCh \
  --csv "$(winpath "$work/edited.csv")" --out "$(winpath "$work/edited.cln")" || true
"$linux_cli" export "$work/edited.cln" --sheet GI_Sheet_IntCh --out - >"$work/edited-back.csv" 2>/dev/null
check "import: the exported sheet is the edited CSV" cmp -s "$work/edited.csv" "$work/edited-back.csv"

# Cloning over COM5 (served from and stored to files), COM6 (a fault).
sim 5 --in "$initial" --out "$work/radio-received.cln"
expect 0 info cli info --port 5 || true
check "info: the radio's identification" grep -q "Model: TW-K208" "$work/info.out"
expect 0 read cli read --port COM5 --out "$(winpath "$work/read.cln")" || true
check "read: the radio's image" "$linux_cli" diff "$initial" "$work/read.cln"
expect 0 write cli write --port 5 --verify "$(winpath "$work/edited.cln")" || true
check "write: the radio holds what was sent" "$linux_cli" diff "$work/edited.cln" "$work/radio-received.cln"
check "trace under %LOCALAPPDATA%" test -n "$(find "$WINEPREFIX/drive_c/users" -path \
  '*/AppData/Local/Zelt/TW-K208/Traces/trace-*-write.log' -newer "$work/edited.cln")"

sim 6 --bad-checksum --in "$initial"
expect 6 fault-bad-checksum cli read --port 6 --out "$(winpath "$work/never.cln")" || true
check "fault: nothing saved" test ! -e "$work/never.cln"
expect 2 missing-port cli info --port 9 || true
check "missing port: says so" grep -q "no such port" "$work/missing-port.err"

# A port in use: a transfer at the radio's real pace holds COM7; a second
# program is refused with code 2 and the transfer goes on undisturbed.
sim 7 --baud 9600 --verbose --in "$initial"
cli read --port 7 --out "$(winpath "$work/paced.cln")" >"$work/paced.out" 2>"$work/paced.err" &
reader=$!
# The read holds the port from its read request (E2) to the end; before it
# the identity check (E0) runs on an opening of its own, and a second
# program may take the port in between (the read is then refused, code 2).
for _ in $(seq 300); do grep -q "frame E2" "$work/sim7.err" 2>/dev/null && break; sleep 0.1; done
expect 2 busy-port cli info --port 7 || true
check "busy port: says so" grep -q "COM7 is in use by another program" "$work/busy-port.err"
paced=0
wait "$reader" || paced=$?
check "busy port: the transfer holding it succeeds" test "$paced" = 0
check "busy port: and reads the radio's image" "$linux_cli" diff "$initial" "$work/paced.cln"

end=$(date +%s)
echo "== Windows part: $((end - start)) s (cross-build $((built - start)) s, Wine $((end - built)) s)"
if ((failures)); then
  echo "wine-test: $failures step(s) failed" >&2
  exit 1
fi
echo "wine-test: all Windows tests passed"
