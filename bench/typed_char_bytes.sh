#!/usr/bin/env bash
# Bytes the terminal front end writes for each character typed into the call field, read from
# the pane's output in tmux. Usage: bench/typed_char_bytes.sh [path-to-miru]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
miru=${1:-$root/build/miru}
work=$(mktemp -d)
sock=miru-bytes-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/data/CTCTY.DAT" "$root/data/demo/DEMO.PAR" "$root/data/demo/DEMO.LOG" "$work/"
cd "$work"
tmux -L "$sock" new-session -d -s b -x 80 -y 25 "TERM=xterm-256color $miru DEMO"
sleep 0.5
tmux -L "$sock" send-keys -t b Space
sleep 0.3
tmux -L "$sock" send-keys -t b Escape
sleep 0.5
tmux -L "$sock" pipe-pane -t b -O "cat > $work/out.bin"
sleep 0.2
for c in C T 1 A B C D E F G; do
  # Type just after a clock update, so that the once-a-second clock is not counted.
  sleep 1.02
  before=$(stat -c %s out.bin)
  tmux -L "$sock" send-keys -t b "$c"
  sleep 0.1
  after=$(stat -c %s out.bin)
  echo "$c: $((after - before)) bytes"
done
