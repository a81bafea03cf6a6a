#!/usr/bin/env bash
# miru's start-up beside its floors, side by side in one run.
# 1. On a terminal (tmux): the CPU time and the peak RSS from the start until the main screen
#    is up on a 3000-contact contest (the country file's screen, the help and the time check each
#    answered as soon as it shows), beside bench/floor_startup (reads the same LOG and country
#    file and draws one screen), read from /proc/PID/schedstat (from the exec on) and VmHWM.
# 2. Without a terminal: `miru --version` and `miru --export adif` beside bench/hello_world,
#    user + system CPU time of runs taken in turn (bench/interleaved_cpu.py); the exports also
#    beside bench/floor_export, which does only the locking, reading and durable writing that
#    any export must.
# Usage: bench/startup_cpu.sh [build-dir] [runs]   (defaults: build 20)
# With BASELINE=other-build-dir, that build's miru is measured in the same runs too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
miru=$build/miru
floor=$build/bench/floor_startup
hello=$build/bench/hello_world
floor_export=$build/bench/floor_export
for tool in "$miru" "$floor" "$hello" "$floor_export" "$build/bench/make_log"; do
  [ -x "$tool" ] || { echo "missing $tool: build with Google Benchmark installed" >&2; exit 1; }
done
baseline=
if [ -n "${BASELINE:-}" ]; then
  baseline=$(cd "$BASELINE" && pwd)/miru
  [ -x "$baseline" ] || { echo "missing $baseline" >&2; exit 1; }
fi
work=$(mktemp -d)
sock=miru-start-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/data/CTCTY.DAT" "$work/"
cp "$root/data/demo/DEMO.PAR" "$work/T.PAR"
"$build/bench/make_log" 3000 "$work/T.LOG"
cp "$work/T.PAR" "$work/S.PAR"
"$build/bench/make_log" 10 "$work/S.LOG"
mkdir "$work/base"
cp "$work"/*.DAT "$work"/*.PAR "$work"/*.LOG "$work/base/"

t() { tmux -L "$sock" "$@"; }
t start-server \; set -g exit-empty off
# Waits until the pane shows (or, with !, no longer shows) the text; 5 s at most.
await() {
  local seat=$1 text=$2 i
  for ((i = 0; i < 1000; i++)); do
    if [ "${text:0:1}" = '!' ]; then
      t capture-pane -p -t "=$seat:" | grep -qF -- "${text:1}" || return 0
    else
      t capture-pane -p -t "=$seat:" | grep -qF -- "$text" && return 0
    fi
    sleep 0.005
  done
  echo "$seat never showed '$text'" >&2
  t capture-pane -p -t "=$seat:" >&2
  exit 1
}
# Starts a program in its own session and prints "cpu-ns peak-kB" once its screen is up. The
# shell that starts it notes its own CPU time just before the exec, which is taken off: what is
# left is the program's, from its exec on.
measure() {
  local kind=$1 program=$2 dir=$3 pid cpu rss
  rm -f "$dir/T.LCK" "$work/before"
  local start="cd '$dir' && read -r ns rest </proc/\$\$/schedstat && echo \$ns >'$work/before' &&"
  start+=" TERM=xterm-256color exec"
  if [ "$kind" = floor ]; then
    t new-session -d -s s -x 80 -y 25 "$start '$program' T.LOG CTCTY.DAT"
    await s "prefixes installed"
  else
    t new-session -d -s s -x 80 -y 25 "$start '$program' T"
    await s "prefixes installed"
    t send-keys -t =s: Space
    await s "H E L P"
    t send-keys -t =s: Escape
    await s "GMT OK?"
    t send-keys -t =s: Escape
    await s "!GMT OK?"
  fi
  pid=$(t list-panes -t =s: -F '#{pane_pid}')
  cpu=$(($(cut -d' ' -f1 "/proc/$pid/schedstat") - $(cat "$work/before")))
  rss=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  t kill-session -t =s:
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  echo "$cpu $rss"
}

seats=(floor miru)
[ -z "$baseline" ] || seats+=(base)
declare -A cpus rsss
for ((r = 0; r < runs; r++)); do
  # Each run in another order, so that none is always first after the others.
  for ((k = 0; k < ${#seats[@]}; k++)); do
    seat=${seats[(r + k) % ${#seats[@]}]}
    case $seat in
      floor) read -r cpu rss < <(measure floor "$floor" "$work") ;;
      miru) read -r cpu rss < <(measure miru "$miru" "$work") ;;
      base) read -r cpu rss < <(measure miru "$baseline" "$work/base") ;;
    esac
    cpus[$seat]+="$cpu "
    rsss[$seat]+="$rss "
  done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
floor_cpu=$(median <<<"${cpus[floor]}")
echo "start-up to the main screen, 3000 contacts, median of $runs runs:"
printf '  %-10s CPU %6s ms  peak RSS %6s kB\n' floor "$(ms "$floor_cpu")" "$(median <<<"${rsss[floor]}")"
for seat in miru base; do
  [ -n "${cpus[$seat]:-}" ] || continue
  cpu=$(median <<<"${cpus[$seat]}")
  printf '  %-10s CPU %6s ms  peak RSS %6s kB  ratio to the floor %s (target at most 2; RSS at most 6144 kB)\n' \
    "$seat" "$(ms "$cpu")" "$(median <<<"${rsss[$seat]}")" "$(ratio "$cpu" "$floor_cpu")"
done

# Without a terminal: the runs taken in turn, the hello-world first.
cd "$work"
commands=("$hello" "$miru --version" "$miru --export adif S" "$miru --export adif T")
[ -z "$baseline" ] || commands+=("$baseline --version" "$baseline --export adif S"
  "$baseline --export adif T")
commands+=("$floor_export S" "$floor_export T")
"$root/bench/interleaved_cpu.py" $((runs * 10)) "${commands[@]}" >"$work/times.json"
echo "without a terminal, user + system CPU, median of $((runs * 10)) runs each, taken in turn" \
  "(S: 10 contacts, T: 3000):"
python3 - "$work/times.json" <<'EOF'
import json, sys
times = {c: t["median"] for c, t in json.load(open(sys.argv[1])).items()}
hello = next(iter(times.values()))
floors = {c.split()[-1]: t for c, t in times.items() if "floor_export" in c}
for i, (command, cpu) in enumerate(times.items()):
    line = (f"  {command.split('/')[-1] if i == 0 else command:60} "
            f"{cpu:6.2f} ms  ratio to hello-world {cpu / hello:5.2f}")
    if "--export" in command:
        line += f"  to floor_export {cpu / floors[command.split()[-1]]:5.2f}"
    print(line)
EOF
