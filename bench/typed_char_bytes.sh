#!/usr/bin/env bash
# Bytes the terminal front end writes for each key typed into the call field, read from the
# pane's output in tmux: the characters of a call that no logged call contains, so that the
# live list stays empty, then the editing keys; then, apart, the characters of a call that
# logged calls contain, whose keys redraw the live list. Each burst of keys starts just after
# the clock's once-a-second repaint and ends well before the next, so no repaint falls in a
# measured key. Usage: bench/typed_char_bytes.sh [path-to-miru] [call-in-no-list] [listed-call]
# (defaults: QX9QXQ and CT1ABC, on the demo contest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
miru=$(realpath "${1:-$root/build/miru}")
unlisted=${2:-QX9QXQ}
listed=${3:-CT1ABC}
[ -f "$miru" ] && [ -x "$miru" ] || { echo "no program at $miru" >&2; exit 1; }
work=$(mktemp -d)
sock=miru-bytes-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/data/CTCTY.DAT" "$root/data/demo/DEMO.PAR" "$root/data/demo/DEMO.LOG" "$work/"
cd "$work"
tmux -L "$sock" new-session -d -s b -x 80 -y 25 "TERM=xterm-256color $miru DEMO"
sleep 0.5
tmux -L "$sock" send-keys -t b Space
sleep 0.3
tmux -L "$sock" send-keys -t b Escape  # the help pages
sleep 0.3
tmux -L "$sock" send-keys -t b Escape  # the time check
sleep 0.5
tmux -L "$sock" pipe-pane -t b -O "cat > $work/out.bin"
sleep 0.2

size() { stat -c %s out.bin; }
# Returns just after the clock has been repainted.
after_clock() {
  local s
  s=$(size)
  while [ "$(size)" = "$s" ]; do sleep 0.005; done
  sleep 0.03
}
counts=()
measure() {  # label, then the tmux key
  local before after
  before=$(size)
  tmux -L "$sock" send-keys -t b "${@:2}"
  sleep 0.06
  after=$(size)
  echo "$1: $((after - before)) bytes"
  counts+=($((after - before)))
}

# Typed once unmeasured and wiped: its first list clears the duplicate window of the start-up.
tmux -L "$sock" send-keys -t b -l "$unlisted"
sleep 0.2
tmux -L "$sock" send-keys -t b M-w
sleep 0.2
after_clock
for ((i = 0; i < ${#unlisted}; i++)); do measure "${unlisted:i:1}" -l "${unlisted:i:1}"; done
call_counts=("${counts[@]}")
counts=()
after_clock
measure Backspace BSpace
measure Left Left
measure Left Left
measure Right Right
measure Home Home
measure End End
measure Home Home
measure Del DC
measure "Ctrl-End" C-End

edit_counts=("${counts[@]}")

# The call that the live list shows calls for, on an emptied entry line.
tmux -L "$sock" send-keys -t b M-w
sleep 0.2
counts=()
after_clock
for ((i = 0; i < ${#listed}; i++)); do measure "${listed:i:1} (list)" -l "${listed:i:1}"; done
list_counts=("${counts[@]}")
counts=()
after_clock
measure "Alt-W (the list cleared)" M-w
clear_count=${counts[0]}

# With the clock running: each character typed just after the clock's repaint, on an entry
# line that has shown the call once, as above.
tmux -L "$sock" send-keys -t b -l "$unlisted"
sleep 0.2
tmux -L "$sock" send-keys -t b M-w
sleep 0.2
counts=()
for ((i = 0; i < ${#unlisted}; i++)); do
  after_clock
  measure "${unlisted:i:1} (after the clock)" -l "${unlisted:i:1}"
done
clock_counts=("${counts[@]}")
tmux -L "$sock" send-keys -t b M-w

median_of() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
median=$(median_of "${call_counts[@]}")
most=$(printf '%s\n' "${call_counts[@]}" "${edit_counts[@]}" | sort -n | tail -1)
echo "median per call character: $median bytes (target 1); most for any key: $most (target at most 8)"
echo "characters of $listed, redrawing the live list: median $(median_of "${list_counts[@]}")," \
  "most $(printf '%s\n' "${list_counts[@]}" | sort -n | tail -1) bytes"
echo "characters typed just after the clock's repaint: median $(median_of "${clock_counts[@]}")," \
  "most $(printf '%s\n' "${clock_counts[@]}" | sort -n | tail -1) bytes (target median 1, at most 8)"
echo "clearing the live list: $clear_count bytes"
