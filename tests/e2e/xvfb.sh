# Sourced by the end-to-end scripts: starts a private X server on a display number it picks
# itself, notes its process in xvfb_pid for the script's cleanup, and exports DISPLAY. Needs
# $work, a scratch directory of the script's; ends the script with 77 (skipped) when the
# server does not come.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -n1 "$work/display")"
