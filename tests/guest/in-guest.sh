#!/usr/bin/env bash
# The guest's side of the real device path test, run once at boot by
# quelmo-guest-test.service; the guest powers off when it ends.
#   in-guest.sh SHARE      (SHARE/bin: the device program, SHARE/results: out)
set -euo pipefail

SHARE=${1:?usage: in-guest.sh SHARE}
BIN=$SHARE/bin
RESULTS=$SHARE/results
mkdir -p "$RESULTS"
exec > "$RESULTS/guest.log" 2>&1
: > "$RESULTS/checks.txt"
: > "$RESULTS/figures.txt"

# shellcheck source=guest-lib.sh
source "$SHARE/guest/guest-lib.sh"
# shellcheck source=guest-checks.sh
source "$SHARE/guest/guest-checks.sh"

finish() {
  local rc=$?
  quelmo_stop
  [ -z "$DEVICE_PID" ] || kill "$DEVICE_PID" 2>/dev/null || true
  if [ "$rc" -ne 0 ]; then
    echo "FAIL the guest script stopped early (exit $rc), see guest.log" >> "$RESULTS/checks.txt"
  fi
  if grep -q '^FAIL' "$RESULTS/checks.txt" || ! grep -q '^PASS' "$RESULTS/checks.txt"; then
    echo FAIL > "$RESULTS/verdict"
  else
    echo PASS > "$RESULTS/verdict"
  fi
  sync
}
trap finish EXIT

echo "guest: $(uname -r), $(nproc) CPUs"
wait_until 120 tester_active || { echo "tester never became the seat's active user"; exit 1; }
display_start
device_start
wait_until 30 hidraw_node > /dev/null || { echo "no hidraw node for 0483:5750"; exit 1; }

check_node_rule
check_read_all
check_edits
check_replugs
check_firmware
check_no_access
check_demo_figures
