#!/usr/bin/env bash
# CPU per typed contact and idle CPU per second of miru, beside the floor program
# (bench/floor_echo.cpp: raw mode, the 18.2 Hz tick, a clock, the keys echoed) fed the same keys
# at the same moments in the same run, both in tmux. CPU time is read from /proc/PID/schedstat.
# Usage: bench/typing_cpu.sh [build-dir] [contacts] [idle-seconds]   (defaults: build 100 10)
# With SEAT_CHECK=1 the floor program also takes miru's seat: the ratios then show how far the
# two seats differ by themselves (the keys reach them in turn, first one and then the other).
# With FLOOR_APPENDS=1 the floor program also appends and syncs a 61-byte record for each
# finished contact, as miru writes its LOG: the ratios then leave out the cost of that durability.
# With BASELINE=other-build-dir, that build's miru (an earlier version) types the same keys in a
# third seat of the same run, so that the two versions are compared side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
contacts=${2:-100}
idle=${3:-10}
logged=$((3000 - contacts - 1))  # one contact more is typed before the measured ones
miru=$build/miru
floor=$build/bench/floor_echo
for tool in "$miru" "$floor" "$build/bench/make_log"; do
  [ -x "$tool" ] || { echo "missing $tool: build with Google Benchmark installed" >&2; exit 1; }
done
work=$(mktemp -d)
sock=miru-cpu-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/data/CTCTY.DAT" "$work/"
cp "$root/data/demo/DEMO.PAR" "$work/T.PAR"
"$build/bench/make_log" "$logged" "$work/T.LOG"
baseline=
if [ -n "${BASELINE:-}" ]; then
  baseline=$(cd "$BASELINE" && pwd)/miru
  [ -x "$baseline" ] || { echo "missing $baseline" >&2; exit 1; }
  mkdir "$work/base"
  cp "$work/CTCTY.DAT" "$work/T.PAR" "$work/T.LOG" "$work/base/"
fi

t() { tmux -L "$sock" "$@"; }
seat_m=$miru name=miru
[ "${SEAT_CHECK:-0}" = 1 ] && seat_m=$floor name="floor in miru's seat"
t new-session -d -s m -x 80 -y 25 "cd '$work' && TERM=xterm-256color exec '$seat_m' T"
floor_args=
floor_name=floor
if [ "${FLOOR_APPENDS:-0}" = 1 ]; then
  floor_args="'$work/F.LOG'"
  floor_name="floor with appends"
fi
t new-session -d -s f -x 80 -y 25 "TERM=xterm-256color exec '$floor' $floor_args"
seats=(m)
if [ -n "$baseline" ]; then
  t new-session -d -s b -x 80 -y 25 "cd '$work/base' && TERM=xterm-256color exec '$baseline' T"
  seats+=(b)
fi
sleep 1
for seat in "${seats[@]}"; do t send-keys -t "=$seat:" Space; done
sleep 0.3
for seat in "${seats[@]}"; do t send-keys -t "=$seat:" Escape; done  # the help pages
sleep 0.3
for seat in "${seats[@]}"; do t send-keys -t "=$seat:" Escape; done  # the time check
sleep 1
miru_pid=$(t list-panes -t =m: -F '#{pane_pid}')
floor_pid=$(t list-panes -t =f: -F '#{pane_pid}')
base_pid=
[ -z "$baseline" ] || base_pid=$(t list-panes -t =b: -F '#{pane_pid}')
cpu() { cut -d' ' -f1 "/proc/$1/schedstat"; }
ms() { awk -v ns="$1" -v d="$2" 'BEGIN { printf "%.3f", ns / d / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

base_cpu() { if [ -n "$base_pid" ]; then cpu "$base_pid"; else echo 0; fi; }

# Idle: all waiting for a key.
m0=$(cpu "$miru_pid") f0=$(cpu "$floor_pid") b0=$(base_cpu)
sleep "$idle"
m1=$(cpu "$miru_pid") f1=$(cpu "$floor_pid") b1=$(base_cpu)
idle_m=$((m1 - m0)) idle_f=$((f1 - f0)) idle_b=$((b1 - b0))

# Typing: each key to both programs in one tmux command, 20 ms apart, the first to get it
# taking turns.
turn=0
key() {
  if [ -n "$baseline" ]; then
    case $((turn = (turn + 1) % 3)) in
      0) t send-keys -t =m: "$@" \; send-keys -t =f: "$@" \; send-keys -t =b: "$@" ;;
      1) t send-keys -t =f: "$@" \; send-keys -t =b: "$@" \; send-keys -t =m: "$@" ;;
      2) t send-keys -t =b: "$@" \; send-keys -t =m: "$@" \; send-keys -t =f: "$@" ;;
    esac
  elif ((turn ^= 1)); then
    t send-keys -t =m: "$@" \; send-keys -t =f: "$@"
  else
    t send-keys -t =f: "$@" \; send-keys -t =m: "$@"
  fi
  sleep 0.02
}
keys=0
contact() {
  local i=$1 call c
  call=$(printf "DL%dX%c%c%c" $((i % 10)) $(printf "\\$(printf %03o $((65 + i % 26)))") \
    $(printf "\\$(printf %03o $((65 + i / 26 % 26)))") $(printf "\\$(printf %03o $((65 + i % 7)))"))
  for ((c = 0; c < ${#call}; c++)); do key -l "${call:c:1}"; keys=$((keys + 1)); done
  key Enter; key Enter; key Enter  # the call, the two reports
  key -l 7; key Enter              # the exchange, and the contact is finished
  keys=$((keys + 5))
}
# One contact first, not measured: what a run reads once, at its first typed call (the calls
# of MASTER.SCP), is no cost of each contact.
contact 0
keys=0
sleep 0.5
m0=$(cpu "$miru_pid") f0=$(cpu "$floor_pid") b0=$(base_cpu)
for ((i = 1; i <= contacts; i++)); do contact "$i"; done
sleep 1
m1=$(cpu "$miru_pid") f1=$(cpu "$floor_pid") b1=$(base_cpu)
type_m=$((m1 - m0)) type_f=$((f1 - f0)) type_b=$((b1 - b0))

size=$(stat -c %s "$work/T.LOG")
if [ "${SEAT_CHECK:-0}" != 1 ] && [ "$size" -ne $((3000 * 61)) ]; then
  echo "the LOG file holds $((size / 61)) contacts, not 3000: the keys did not all arrive" >&2
  exit 1
fi
if [ "${FLOOR_APPENDS:-0}" = 1 ] && [ "$(stat -c %s "$work/F.LOG")" -ne $(((contacts + 1) * 61)) ]; then
  echo "the floor appended $(($(stat -c %s "$work/F.LOG") / 61)) records, not $((contacts + 1))" >&2
  exit 1
fi
echo "$contacts contacts typed into a $logged-contact log, $keys keys ($(ratio "$keys" "$contacts") a contact)"
echo "CPU per contact:     $name $(ms "$type_m" "$contacts") ms, $floor_name $(ms "$type_f" "$contacts") ms," \
  "ratio $(ratio "$type_m" "$type_f") (target at most 1.5)"
echo "idle CPU per second: $name $(ms "$idle_m" "$idle") ms, $floor_name $(ms "$idle_f" "$idle") ms," \
  "ratio $(ratio "$idle_m" "$idle_f") (target at most 1.5)"
if [ -n "$baseline" ]; then
  [ "$(stat -c %s "$work/base/T.LOG")" -eq $((3000 * 61)) ] ||
    { echo "the baseline's LOG file does not hold 3000 contacts" >&2; exit 1; }
  echo "baseline ($baseline): CPU per contact $(ms "$type_b" "$contacts") ms, ratio" \
    "$(ratio "$type_b" "$type_f"); idle CPU per second $(ms "$idle_b" "$idle") ms, ratio $(ratio "$idle_b" "$idle_f")"
fi
