#!/usr/bin/env bash
# Kills miru with SIGKILL at random moments while contacts are typed and while it quits, in
# tmux, and checks what a crash leaves on disk: every contact seen finished is in the LOG file,
# the file holds whole records only, the PAR file is whole, and the contest opens again.
#
#   bench/kill_trials.sh build/miru [trials]      (default 40: half typing, half quitting)
#   bench/kill_trials.sh build/miru [trials] edit (kills while edits of older contacts are
#                                                  stored; see edit_trials below; KILL_AT=blind
#                                                  for blind instants only)
set -euo pipefail
miru=$(realpath "${1:?usage: $0 path/to/miru [trials] [edit]}")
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

# Edit trials: a LOG of EA1X..EA5X on 20 m; an older contact is edited (its call made DL, or
# moved to 15 m with Alt-F1, or its points changed with Ctrl-P) and miru is killed at a random
# instant around the key that stores it. A restart must then show a LOG that is either the one
# before the edit or the one after it, whole: the score the load rule gives (the panel's and
# the export's) is the score a recount of the calls gives, each record carries its country mark
# exactly when it is the first of its country on its band, and no contact is lost.
edit_trials() {
  local before=0 after=0 inconsistent=0 lost=0 journal_seen=0 temp_seen=0
  for ((trial = 1; trial <= trials; trial++)); do
    dir=$(mktemp -d)
    cp "$root/data/CTCTY.DAT" "$dir/"
    printf 'CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n1000\r\n' >"$dir/KT.PAR"
    python3 - "$dir/KT.LOG" <<'PY'
import sys
def text(s, n):
    return bytes([len(s)]) + s.encode() + b'\0' * (n - len(s))
out = b''
for k in range(1, 6):
    out += (text('%4d' % k, 4) + text('100626', 6) + text('1200', 4) + text('20 ', 3) +
            text('EA%dX' % k, 14) + text('59', 3) + text('59', 3) + text('%03d' % k, 4) +
            text('EA   ' if k == 1 else '', 6) + text('', 3) + bytes([1]))
open(sys.argv[1], 'wb').write(out)
PY
    start
    wait_for "...any key..." && t send-keys -t kt Space
    wait_for " H E L P " && t send-keys -t kt Escape
    wait_for " GMT OK? " && t send-keys -t kt Escape
    sleep 0.2
    pid=$(miru_pid)
    watcher=
    if [ $((trial % 2)) -eq 1 ] && [ -n "$pid" ] && [ "${KILL_AT:-}" != blind ]; then
      # Inside the store: at a random instant of the few milliseconds after its first file
      # (the journal's temporary file) appears.
      python3 - "$dir" "$pid" <<'PY' &
import os, random, signal, sys, time
folder, pid = sys.argv[1], int(sys.argv[2])
end = time.monotonic() + 3
while time.monotonic() < end and not any(n.startswith('KT.JNL') for n in os.listdir(folder)):
    pass
time.sleep(random.uniform(0, 0.003))
os.kill(pid, signal.SIGKILL)
PY
      watcher=$!
      sleep 0.1  # the watcher is looking
    fi
    k=$((1 + RANDOM % 3))
    for ((u = k; u <= 5; u++)); do t send-keys -t kt Up; done
    kind=$((RANDOM % 3))
    case $kind in
      0) t send-keys -t kt BSpace BSpace BSpace BSpace
         t send-keys -t kt -l "DL${k}X"
         t send-keys -t kt Enter Enter Enter
         sleep 0.1
         t send-keys -t kt Enter ;;   # the exchange's Enter finishes and stores the edit
      1) sleep 0.1
         t send-keys -t kt M-F1 ;;    # the band change is stored at once
      2) t send-keys -t kt C-p Up Up
         sleep 0.1
         t send-keys -t kt Enter ;;   # the end of the change of points stores it
    esac
    if [ -n "$watcher" ]; then
      wait "$watcher" || true
    else
      # At a blind instant around the key.
      sleep "0.$(printf '%03d' $((RANDOM % 25)))"
      [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    fi
    sleep 0.1
    [ -e "$dir/KT.JNL" ] && journal_seen=$((journal_seen + 1))
    [ -n "$(find "$dir" -name 'KT.JNL.*')" ] && temp_seen=$((temp_seen + 1))

    # The restart completes or drops the store; the quit writes what it then holds.
    start
    wait_for "...any key..." && t send-keys -t kt Space
    wait_for " H E L P " && t send-keys -t kt Escape
    wait_for " GMT OK? " && t send-keys -t kt Escape
    sleep 0.2
    t send-keys -t kt M-x
    wait_for "Are you sure" 3 && t send-keys -t kt y
    end=$((SECONDS + 5))
    while [ -n "$(miru_pid)" ] && [ $SECONDS -lt $end ]; do sleep 0.02; done
    claimed=$(cd "$dir" && "$miru" --export cabrillo KT --power 100 --output "$dir/out.cbr" |
      sed -n 's/.*claimed score \([0-9]*\).*/\1/p')
    verdict=$(python3 - "$dir/KT.LOG" "$claimed" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
claimed = int(sys.argv[2] or -1)
def field(rec, at):
    return rec[at + 1:at + 1 + rec[at]].decode('latin-1')
recs = [data[i:i + 61] for i in range(0, len(data) - len(data) % 61, 61)]
lost = sum(1 for k in range(1, 6)
           if len(recs) < k or field(recs[k - 1], 21) not in ('EA%dX' % k, 'DL%dX' % k))
# A recount from the calls: the first of a country on a band carries it; Spain scores 1 and
# Germany 3 off 80 and 40 m. Points changed by hand are kept by both, so they are taken as stored.
seen, mults, points, marks_ok, edited = set(), 0, 0, True, False
for r in recs:
    call, band, mark, pts = field(r, 21), field(r, 17), field(r, 49).strip(), r[60]
    country = 'DL' if call.startswith('DL') else 'EA'
    first = (band, country) not in seen
    seen.add((band, country))
    marks_ok &= mark == (country if first else '')
    mults += first
    points += pts
    edited |= call.startswith('DL') or band != '20 ' or pts != 1
marks_ok &= all(r[60] == (3 if field(r, 21).startswith('DL') else 1) or field(r, 21).startswith('EA')
                for r in recs)
ok = marks_ok and claimed == mults * points and len(data) == 5 * 61
print(('after' if edited else 'before') if ok else 'inconsistent', lost)
PY
)
    read -r state missing <<<"$verdict"
    case $state in
      before) before=$((before + 1)) ;;
      after) after=$((after + 1)) ;;
      *) inconsistent=$((inconsistent + 1)) ;;
    esac
    lost=$((lost + missing))
    printf 'trial %3d edit %d of contact %d: %-12s claimed %3s lost %d\n' \
      "$trial" "$kind" "$k" "$state" "$claimed" "$missing"
    t kill-server 2>/dev/null || true
    rm -rf "$dir"
  done
  echo "edit trials $trials: LOG as before the edit $before, as after it $after," \
    "inconsistent $inconsistent, contacts lost $lost; killed with the journal on disk" \
    "$journal_seen, with a journal's temporary file $temp_seen"
  [ $inconsistent -eq 0 ] && [ $lost -eq 0 ]
}
if [ "${3:-}" = edit ]; then
  edit_trials
  exit
fi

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
