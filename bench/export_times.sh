#!/usr/bin/env bash
# Times each --export of a 3000-contact contest with hyperfine, the rig's frequency kept for
# every contact: bench/export_times.sh BUILD_FOLDER. Each run is a whole program: start, lock,
# load of the LOG and FRQ files, the file written and synced.
set -euo pipefail
build=$(cd "${1:?usage: bench/export_times.sh BUILD_FOLDER}" && pwd)
miru=$build/miru
for tool in "$miru" "$build/bench/make_log"; do
  [ -f "$tool" ] && [ -x "$tool" ] || { echo "no program $tool: build it first" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is missing" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/data/CTCTY.DAT" "$work/"
printf 'CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n' >"$work/T.PAR"
"$build/bench/make_log" 3000 "$work/T.LOG" "$work/T.FRQ"
cd "$work"
commands=()
for format in adif res cabrillo cabrillo3 printlog adif3; do
  commands+=("$miru --export $format T --power 100")
done
hyperfine -N --warmup 3 --runs 30 --export-markdown "$work/times.md" "${commands[@]}" >/dev/null
cat "$work/times.md"
