#!/usr/bin/env bash
# Kills miru with SIGKILL at random moments while contacts are typed and while it quits, in
# tmux, and checks what a crash leaves on disk: every contact seen finished is in the LOG file,
# the file holds whole records only, the PAR file is whole, and the contest opens again.
#
#   bench/kill_trials.sh build/miru [trials]      (default 40: half typing, half quitting)
set -euo pipefail
miru=$(realpath "${1:?usage: $0 path/to/miru [trials]}")
trials=${2:-40}
root=$(cd "$(dirname "$0")/.." && pwd)
command -v tmux >/dev/null || { echo "tmux is missing (scripts/deps installs it)" >&2; exit 2; }
# A tmux server of its own for each start: a new one on the socket of a server that is still
# shutting down would fail.
starts=0
server="miru-kill-$$-0"
t() { tmux -u -f /dev/null -L "$server" "$@"; }
trap 't kill-server 2>/dev/null || true' EXIT

screen() { t capture-pane -p -t kt 2>/dev/null || true; }
wait_for() {  # text, seconds
  local end=$((SECONDS + ${2:-5}))
  while ! screen | grep -qF -- "$1"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.02
  done
}
log_size() { stat -c %s "$dir/KT.LOG" 2>/dev/null || echo 0; }
miru_pid() {
  local shell
  shell=$(t display -p -t kt '#{pane_pid}')
  cat "/proc/$shell/task/$shell/children" 2>/dev/null | awk '{print $1}'
}
start() {
  t kill-server 2>/dev/null || true
  starts=$((starts + 1))
  server="miru-kill-$$-$starts"
  t new-session -d -x 80 -y 25 -s kt -c "$dir" "env TERM=tmux-256color $miru KT; sleep 30"
}
random_sleep() { sleep "0.$(printf '%03d' $((RANDOM % ${1:-300})))"; }

finished_total=0 lost_total=0 torn=0 bad_par=0 refused=0 stray=0 stray_after=0 inflight_total=0
for ((trial = 1; trial <= trials; trial++)); do
  mode=typing
  [ $((trial % 2)) -eq 0 ] && mode=quit
  dir=$(mktemp -d)
  cp "$root/data/CTCTY.DAT" "$dir/"
  printf 'CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n1000\r\n' >"$dir/KT.PAR"
  start
  wait_for "...any key..." && t send-keys -t kt Space
  wait_for " H E L P " && t send-keys -t kt Escape
  wait_for " GMT OK? " && t send-keys -t kt Escape
  sleep 0.2
  finished=0 inflight=0
  contacts=$((1 + RANDOM % 6))
  for ((k = 1; k <= contacts; k++)); do
    t send-keys -t kt -l "EA${k}X"
    t send-keys -t kt Enter Enter Enter
    t send-keys -t kt -l "$k"
    t send-keys -t kt Enter
    end=$((SECONDS + 5))
    while [ "$(log_size)" -lt $((k * 61)) ] && [ $SECONDS -lt $end ]; do sleep 0.01; done
    [ "$(log_size)" -ge $((k * 61)) ] && finished=$k
  done
  if [ $mode = typing ]; then
    # The next contact's keys, killed at a random moment around its finishing Enter.
    k=$((contacts + 1))
    t send-keys -t kt -l "EA${k}X"
    t send-keys -t kt Enter Enter Enter
    t send-keys -t kt -l "$k"
    random_sleep 50
    t send-keys -t kt Enter
    inflight=1
    random_sleep 30
  else
    t send-keys -t kt M-x
    wait_for "Are you sure" 3 || true
    t send-keys -t kt y
    random_sleep 40
  fi
  pid=$(miru_pid)
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  sleep 0.1

  size=$(log_size)
  [ $((size % 61)) -eq 0 ] || torn=$((torn + 1))
  # Every contact seen finished must be in the file, in order, with its call.
  lost=$(python3 - "$dir/KT.LOG" "$finished" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read() if __import__('os').path.exists(sys.argv[1]) else b''
finished = int(sys.argv[2])
lost = 0
for k in range(1, finished + 1):
    rec = data[(k - 1) * 61:k * 61]
    call = rec[22:22 + rec[21]].decode('latin-1') if len(rec) == 61 else ''
    if call != f'EA{k}X':
        lost += 1
print(lost)
PY
)
  par_lines=$(tr -d '\r' <"$dir/KT.PAR" | wc -l)
  grep -qE '^[0-9]+$' <(tr -d '\r' <"$dir/KT.PAR" | sed -n 6p) && [ "$par_lines" -eq 6 ] ||
    bad_par=$((bad_par + 1))
  left=$(find "$dir" -name '*.$$$' | wc -l)
  stray=$((stray + left))

  # The contest opens again at once: the killed copy holds no lock, and its temporary files
  # are gone once the new copy has the lock.
  start
  if ! wait_for "...any key..." 5; then refused=$((refused + 1)); fi
  stray_after=$((stray_after + $(find "$dir" -name '*.$$$' | wc -l)))

  printf 'trial %2d %-6s finished %d in flight %d lost %d log %4d bytes temp files left %d\n' \
    "$trial" "$mode" "$finished" "$inflight" "$lost" "$size" "$left"
  finished_total=$((finished_total + finished))
  inflight_total=$((inflight_total + inflight))
  lost_total=$((lost_total + lost))
  t kill-server 2>/dev/null || true
  rm -rf "$dir"
done
echo "trials $trials: contacts finished $finished_total, lost $lost_total," \
  "in flight at the kill $inflight_total, torn LOG files $torn, bad PAR files $bad_par," \
  "refused restarts $refused, temporary files left $stray, still there after the restart" \
  "$stray_after"
[ $lost_total -eq 0 ] && [ $torn -eq 0 ] && [ $bad_par -eq 0 ] && [ $refused -eq 0 ] &&
  [ $stray_after -eq 0 ]
