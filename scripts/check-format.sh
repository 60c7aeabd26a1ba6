#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format
# says (clang-format 14): src/, tests/ and bench/, all of them our own.
# Lists the files that are not and how to mend them.
# Usage: scripts/check-format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
tool="${CLANG_FORMAT:-$(command -v clang-format-14 || true)}"
if [[ -z "$tool" ]]; then
  echo "clang-format-14 is not installed (scripts/bootstrap.sh installs it)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
else
  mapfile -t files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
existing=()
for f in "${files[@]}"; do [[ -f "$f" ]] && existing+=("$f"); done
mapfile -t bad < <("$tool" --dry-run "${existing[@]}" 2>&1 | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if (( ${#bad[@]} )); then
  printf '%s\n' "${bad[@]}"
  echo "${#bad[@]} file(s) not laid out as .clang-format says; mend with: $tool -i FILE" >&2
  exit 1
fi
echo "${#existing[@]} files laid out as .clang-format says"
