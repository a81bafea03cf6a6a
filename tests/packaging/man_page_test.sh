#!/usr/bin/env bash
# The built manual page renders in man and groff without a warning, and mandoc finds no error
# in it. (mandoc's style notes on the paragraph macros that scdoc writes are not errors.)
# Usage: man_page_test.sh PAGE
set -euo pipefail
page=$1
[ -f "$page" ] || { echo "FAIL: no manual page $page: install scdoc and configure again" >&2; exit 1; }
failed=0
for check in "groff -ww -man -Tutf8 -z $page" "man --warnings -l -Tutf8 $page" \
  "mandoc -T lint -W error $page"; do
  if ! out=$(LC_ALL=C.UTF-8 MANWIDTH=80 $check 2>&1 >/dev/null) || [ -n "$out" ]; then
    echo "FAIL: $check: ${out:-non-zero exit}" >&2
    failed=1
  fi
done
exit $failed
