#!/usr/bin/env bash
# The scripts that start a program say at once when there is no display,
# before the set-up and the long first build.
#
#   run_scripts_test.sh SCRIPTS_FOLDER
#
# Exit 0 when every check passed, 1 when one failed.
set -euo pipefail

scripts="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

for name in run-desk run-cardpair run-second-desk; do
  build="$scratch/build-$name"
  status=0
  # A build folder of its own that the script must not make, and a limit
  # in case it started a build after all.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KAVRO_BUILD_DIR="$build" \
    timeout 60 "$scripts/$name" >"$scratch/out" 2>"$scratch/err" || status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: $name without a display exits $status, not 1"
    failed=1
  elif ! grep -q "^$name: no display; on a machine without one run: xvfb-run -a scripts/$name" \
    "$scratch/err"; then
    echo "FAIL: $name does not say that there is no display: $(cat "$scratch/err")"
    failed=1
  elif [ -e "$build" ] || [ -s "$scratch/out" ]; then
    echo "FAIL: $name set up or built before it looked for a display"
    failed=1
  else
    echo "ok: $name stops at once without a display"
  fi
done
exit "$failed"
