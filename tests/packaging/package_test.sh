#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/package's steps in WORK/build, unpacked
# into a scratch root, its program run from there, its manual page and completion found where
# man and bash-completion look, and lintian finding no error in it.
# Usage: package_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
. "$src/scripts/deps"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

mkdir -p "$work"
deb=$(miru_build_package "$src" "$work/build")
arch=$(dpkg --print-architecture)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "miru_${version}_${arch}.deb" ] || fail "package file $(basename "$deb")"

# Depends come from the program's shared libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libtinfo6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
# Hamlib, loaded only for a rig, and ALSA and libsndfile, loaded only for a voice message, are
# recommended as the packages that hold their libraries.
recommends=hamradio-files
for lib in libhamlib.so.4 libasound.so.2 libsndfile.so.1; do
  owner=$(dpkg-query -S "/usr/lib/$(gcc -print-multiarch)/$lib" 2>/dev/null | cut -d: -f1) || true
  recommends+=${owner:+, $owner}
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "$recommends" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends), not $recommends"
for name in hamlib asound sndfile; do
  [[ $depends != *$name* ]] || fail "Depends names $name: $depends"
done

root=$work/root
rm -rf "$root"
dpkg -x "$deb" "$root"
for file in usr/bin/miru usr/share/miru/CTCTY.DAT usr/share/man/man1/miru.1.gz \
  usr/share/bash-completion/completions/miru usr/share/doc/miru/README.md \
  usr/share/doc/miru/copyright usr/share/doc/miru/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "the package has no /$file"
done
cmp -s "$src/data/CTCTY.DAT" "$root/usr/share/miru/CTCTY.DAT" || fail "CTCTY.DAT differs from data/"

# The program runs, and its version is the package's: "1.0ß" is packaged as 1.0~beta.
shown=$("$root/usr/bin/miru" --version) || fail "miru --version exits $?"
upstream=${version%-*}
[ "$shown" = "miru ${upstream/\~beta/ß}" ] || fail "miru --version says '$shown', the package is $version"
help=$("$root/usr/bin/miru" --help) || fail "miru --help exits $?"
[[ $help == "Usage: miru [OPTION]... [NAME]"* ]] || fail "miru --help: $help"
# Started in a folder without a country file it names the packaged one (on a terminal of its
# own: the logger needs one).
mkdir -p "$work/empty"
rm -rf "${work:?}/empty/"*
# It is a failure, so its status is 1 (script passes the program's status on with -e).
status=0
told=$(cd "$work/empty" && TERM=xterm script -qec "'$root/usr/bin/miru' TEST" /dev/null </dev/null) ||
  status=$?
[ "$status" -eq 1 ] || fail "miru without CTCTY.DAT exits $status, not 1"
[[ $told == *"installed at /usr/share/miru/CTCTY.DAT"* ]] ||
  fail "miru without CTCTY.DAT does not name /usr/share/miru/CTCTY.DAT: $told"

# man finds the page in the root's manual folder and renders it without a warning.
page=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man --warnings miru 2>"$work/man.err") || fail "man miru exits $?"
[ ! -s "$work/man.err" ] || fail "man miru warns: $(cat "$work/man.err")"
[[ $page == *MIRU_DRIVE_A* ]] || fail "man miru shows no MIRU_DRIVE_A"

# bash-completion loads the completion from the root's data folder when miru is completed.
loaded=$(XDG_DATA_DIRS="$root/usr/share" BASH_COMPLETION_USER_DIR=/nonexistent bash --norc -c '
  . /usr/share/bash-completion/bash_completion
  if declare -F _comp_load >/dev/null; then _comp_load miru; else __load_completion miru; fi &&
    complete -p miru') || fail "bash-completion does not load the completion"
[ "$loaded" = "complete -F _miru miru" ] || fail "bash-completion loaded: $loaded"

# Its errors fail the test; its warnings are shown.
report=$(lintian --fail-on error --display-level '>=warning' "$deb" 2>&1) || fail "lintian finds errors"
grep -v 'root privileges' <<<"$report" || true
[ $failed -eq 0 ] && echo "package test: $(basename "$deb") passes"
exit $failed
