#!/usr/bin/env bash
# Bytes the terminal front end writes for each key typed into the call field, read from the
# pane's output in tmux: the characters of a call, then the editing keys. Each burst of keys
# starts just after the clock's once-a-second repaint and ends well before the next, so no
# repaint falls in a measured key. Usage: bench/typed_char_bytes.sh [path-to-miru]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
miru=$(realpath "${1:-$root/build/miru}")
[ -x "$miru" ] || { echo "no program at $miru" >&2; exit 1; }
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

after_clock
for c in C T 1 A B C D E F G; do measure "$c" -l "$c"; done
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

median=$(printf '%s\n' "${call_counts[@]}" | sort -n | sed -n "$(((${#call_counts[@]} + 1) / 2))p")
most=$(printf '%s\n' "${call_counts[@]}" "${counts[@]}" | sort -n | tail -1)
echo "median per call character: $median bytes (target 1); most for any key: $most (target at most 8)"
