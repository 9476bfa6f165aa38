#!/usr/bin/env bash
# The program on a real X server, driven from the keyboard as a user would: open a copy of
# the example win.ini, change one value in place, save with Ctrl+S, close with Alt+F4, and
# compare the file's bytes with the expected ones.
# Usage: edit_and_save.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "Xvfb or xdotool missing"
  exit 77
}

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill -9 "$program_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

mkdir -p "$work/windows" "$work/config"
cp "$source_dir/examples/win.ini" "$work/windows/win.ini"
# Beep=yes becomes Beep=no; the commented header at the end gets its empty line.
sed -e 's/^Beep=yes\r$/Beep=no\r/' -e 's/^;\[old printer\]\r$/\r\n;[old printer]\r/' \
  "$source_dir/examples/win.ini" >"$work/expected.ini"
cmp -s "$work/expected.ini" "$source_dir/examples/win.ini" && { echo "no change expected?"; exit 1; }

export WRENFOLD_BACKEND=sdl WRENFOLD_WINDIR="$work/windows" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source_dir/tests/lsan.supp:print_suppressions=0"
"$program" "$work/windows/win.ini" &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n1)
[[ -n $window ]] || { echo "no window appeared"; exit 1; }
xdo() { timeout 20 xdotool "$@"; }
xdo windowfocus --sync "$window"
# The sections list has the focus; Tab goes on to the definitions of [windows]. Their fourth
# line is Beep=yes: Enter opens it with its value selected, typing replaces it, Enter takes it.
xdo key Tab Home Down Down Down Return
xdo type no
xdo key Return ctrl+s alt+F4

status=0
for _ in $(seq 300); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "the program did not end after Alt+F4"
  exit 1
fi
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || { echo "the program ended with $status"; exit 1; }

if ! cmp "$work/expected.ini" "$work/windows/win.ini"; then
  diff <(cat -A "$work/expected.ini") <(cat -A "$work/windows/win.ini") || true
  exit 1
fi
[[ ! -e $work/windows/~wrenfld.tmp ]] || { echo "the temporary file stayed"; exit 1; }
echo "saved as expected"
