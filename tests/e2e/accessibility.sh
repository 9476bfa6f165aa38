#!/usr/bin/env bash
# The program as a screen reader sees it: on a private X server, session bus and
# accessibility bus, tests/e2e/accessibility.py walks its tree, follows its events and uses
# its actions through pyatspi. Ends every server it started.
# Usage: accessibility.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2

for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi missing"; exit 77; }
[[ -e $(dirname "$program")/wrenfold-access.so ]] || { echo "the accessibility module was not built"; exit 77; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# The accessibility bus's socket goes into the private runtime directory.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" HOME="$work"
unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE WRENFOLD_ACCESSIBILITY GTK_MODULES
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source_dir/tests/lsan.supp:print_suppressions=0"
# dbus-run-session ends its bus when the script ends; the script ends the rest.
dbus-run-session -- /usr/bin/python3 "$source_dir/tests/e2e/accessibility.py" "$program" "$work" \
  2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
         -e 'SpiRegistry daemon is running' >&2)
