#!/usr/bin/env bash
# A contact finished on a full disk, for real: a 1 MiB tmpfs (needs root) holding the country
# file, filled up but for the last page of a LOG file of 67 records, so that the 68th record
# fits 9 of its 61 bytes. miru must end with "Runtime error 101 at WriteQso KT.LOG." and leave
# the LOG file as it was; the trial's own status says whether it did.
#
#   sudo bench/full_disk_trial.sh build/miru
set -euo pipefail
# 77: the test runner's "skipped", for a run without root.
[ "$(id -u)" = 0 ] || { echo "full-disk trial: needs root to mount a tmpfs; not run" >&2; exit 77; }
miru=$(realpath "${1:?usage: $0 path/to/miru}")
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
server="miru-full-$$"
t() { tmux -u -f /dev/null -L "$server" "$@"; }
cleanup() {
  t kill-server 2>/dev/null || true
  # The pane's shell may still stand in the folder for a moment.
  for _ in $(seq 50); do umount "$dir" 2>/dev/null && break; sleep 0.1; done
  rmdir "$dir"
}
trap cleanup EXIT
mount -t tmpfs -o size=1m tmpfs "$dir"

cp "$root/data/CTCTY.DAT" "$dir/"
printf 'CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n1000\r\n' >"$dir/KT.PAR"
python3 - "$dir/KT.LOG" <<'PY'
import sys
def text(s, room):
    b = s.encode('latin-1')
    return bytes([len(b)]) + b + bytes(room - len(b))
out = b''
for k in range(1, 68):
    out += (text(f'{k:4d}', 4) + text('100626', 6) + text('1200', 4) + text('20 ', 3) +
            text(f'EA{k}X', 14) + text('59', 3) + text('59', 3) + text(f'{k:03d}', 4) +
            text('EA   ' if k == 1 else '', 6) + text('', 3) + bytes([1]))
open(sys.argv[1], 'wb').write(out)
PY
dd if=/dev/zero of="$dir/FILLER" bs=4096 2>/dev/null || true
before=$(sha256sum <"$dir/KT.LOG")
echo "disk: $(df -B1 --output=avail "$dir" | tail -1) bytes free, LOG $(stat -c %s "$dir/KT.LOG") bytes"

t new-session -d -x 80 -y 25 -s kt -c "$dir" \
  "env TERM=tmux-256color $miru KT 2>$dir.err; echo \$? >$dir.status; sleep 30"
screen() { t capture-pane -p -t kt; }
wait_for() {
  local end=$((SECONDS + 5))
  until screen | grep -qF -- "$1"; do [ $SECONDS -lt $end ] || return 1; sleep 0.05; done
}
wait_for "...any key..." && t send-keys -t kt Space
wait_for " H E L P " && t send-keys -t kt Escape
wait_for " GMT OK? " && t send-keys -t kt Escape
sleep 0.3
t send-keys -t kt -l "DL1ABC"
t send-keys -t kt Enter Enter Enter
t send-keys -t kt -l "5"
t send-keys -t kt Enter
for _ in $(seq 100); do [ -s "$dir.status" ] && break; sleep 0.05; done

status=$(cat "$dir.status" 2>/dev/null || echo none)
message=$(cat "$dir.err" 2>/dev/null || true)
unchanged=$([ "$(sha256sum <"$dir/KT.LOG")" = "$before" ] && echo yes || echo NO)
echo "exit status $status, message: $message"
echo "LOG $(stat -c %s "$dir/KT.LOG") bytes; unchanged: $unchanged"
rm -f "$dir.status" "$dir.err"
if [ "$status" = 101 ] && [ "$message" = "Runtime error 101 at WriteQso KT.LOG." ] &&
  [ "$unchanged" = yes ]; then
  echo "full-disk trial: passed"
else
  echo "full-disk trial: FAILED" >&2
  exit 1
fi
