# The checks of the in-guest test, each a function that in-guest.sh calls
# in turn. Sourced after guest-lib.sh.

# The reads after a version request, in the order the window must make them:
# system 144, 146, 150, 151, the six group names, outputs 0-9, system 145.
READ_ALL_ORDER=$(
  printf '%s\n' "b4 4 144 0" "b4 4 146 0" "b4 4 150 0" "b4 4 151 0"
  for g in 1 2 3 4 5 6; do echo "b4 4 134 $g"; done
  for c in 0 1 2 3 4 5 6 7 8 9; do echo "b4 3 $c 0"; done
  echo "b4 4 145 0"
)

# Line number (in the frames) of the last version request after line $1; 0 if none.
version_request_after() {
  frames_after "$1" | frame_keys | awk -v from="$1" '$1 == "b4" && $2 == 4 && $3 == 136 { n = NR } END { print (n ? n + from : 0) }'
}
# The reads that followed the version request at line $1, status polls left out.
reads_after() { frames_after "$1" | frame_keys | awk '$1 == "b4" && !($2 == 4 && $3 == 3)'; }
read_all_done_after() { [ "$(reads_after "$1" | grep -c '^b4 4 145 0$')" -ge 1 ]; }
frame_time() { frames | sed -n "${1}p" | cut -d' ' -f1; }
# Time of the first frame after line $1 that matches "type data ch user".
frame_time_after() {
  frames_after "$1" | awk -v key="$2" '{ k = $2 " " $4 " " $5 " " $3; gsub(/[a-z]+=/, "", k); if (k == key) { print $1; exit } }'
}

# wait_read_all FROM BOUND: waits for a version request after frame line
# FROM and the whole read-all after it; sets VERSION_LINE.
wait_read_all() {
  VERSION_LINE=0
  wait_until "$2" version_seen_after "$1" || return 1
  wait_until "$2" read_all_done_after "$VERSION_LINE"
}
version_seen_after() { VERSION_LINE=$(version_request_after "$1"); [ "$VERSION_LINE" -gt 0 ]; }
read_all_in_order() { [ "$(reads_after "$1" | head -21)" = "$READ_ALL_ORDER" ]; }
read_all_ms() {
  local start end
  start=$(frame_time "$1")
  end=$(frame_time_after "$1" "b4 4 145 0")
  ms_between "$start" "$end"
}

check_node_rule() {
  local node
  node=$(hidraw_node)
  echo "node: $node ($DEVICE_MODE)"
  udevadm info -q all -n "$node" > "$RESULTS/udev-node.txt"
  getfacl -p "$node" > "$RESULTS/acl-node.txt" 2>&1 || true
  check "the hidraw node is tagged uaccess by $DEVICE_RULE" grep -q 'uaccess' "$RESULTS/udev-node.txt"
  check "the seat's user may open the node" tester_may_open
}

connected_count() { log_count "slot_UsbConnect 已连接"; }
connected_at_least() { [ "$(connected_count)" -ge "$1" ]; }

check_read_all() {
  local from
  from=$(frame_count)
  quelmo_start quelmo-normal
  check "the tool reads all after the version reply" wait_read_all "$from" 90
  check "hidapi opened the node" log_has "USB设备打开成功"
  check "the read-all runs in the order of the window" read_all_in_order "$VERSION_LINE"
  check "the window reports the device connected" wait_until 10 connected_at_least 1
  figure "read-all ($DEVICE_MODE): $(read_all_ms "$VERSION_LINE") ms"
  sleep 2
  screenshot connected
}

record() { sed -n "s/^$1=//p" "$RESULTS/device/records.txt"; }
record_is() { [ "$(record "$1")" = "$2" ]; }
record_not() { [ "$(record "$1")" != "$2" ]; }

# The volume spin box of CH1 typed into: -10 dB is code 500 of 0..600.
edit_volume_by_value() {
  click_window $CH1_VOLUME
  xdotool key ctrl+a type -- "-10"
  xdotool key Return
  wait_until 10 record_is out0.gain 500
}

# The arrow key steps the same box; the step reaches the device.
edit_volume_by_key() {
  click_window $CH1_VOLUME
  xdotool key Down Return
  wait_until 10 record_not out0.gain 500
}

check_edits() {
  local muted
  muted=$(record out0.mute)
  click_window $CH1_MUTE_BUTTON
  check "the mute button of CH1 reaches the device's records" wait_until 10 record_not out0.mute "$muted"
  check "a volume typed into CH1 reaches the device's records" edit_volume_by_value
  check "an arrow key in CH1's volume reaches the device's records" edit_volume_by_key
  echo "CH1 after the edits: mute $(record out0.mute), gain $(record out0.gain)"
  screenshot edits
}

# A write the tool has sent but whose answer it has not read yet is told, at
# an unplug, as a change that may not have reached the device: the edits'
# last write, and the lock state the window writes back behind a read-all.
# The replugs that are not meant to race with one start after it.
settle() { sleep 1; }

# replug_and_wait: one unplug/replug; the first frame and a whole read-all
# after the replug must follow by themselves.
replug_and_wait() {
  local from first
  unplug || return 1
  sleep 1
  from=$(frame_count)
  plug || return 1
  wait_read_all "$from" 60 || return 1
  first=$(frames_after "$from" | head -1 | cut -d' ' -f1)
  FIRST_FRAME_MS+=("$(ms_between "$PLUGGED_NS" "$first")")
  settle
}

# An unplug while the outputs are being read, then a replug.
replug_mid_read_all() {
  local from
  unplug || return 1
  sleep 1
  from=$(frame_count)
  plug || return 1
  wait_until 60 output_read_after "$from" || return 1
  replug_and_wait
}
output_read_after() { reads_after "$1" | grep -q '^b4 3 '; }

check_replugs() {
  local before=$(connected_count) i
  FIRST_FRAME_MS=()
  settle
  for i in 1 2 3 4 5; do
    if [ "$i" -eq 3 ]; then
      check "replug $i (in the middle of a read-all) reconnects by itself" replug_mid_read_all
    else
      check "replug $i reconnects by itself" replug_and_wait
    fi
  done
  check "the window reports each reconnection" wait_until 10 connected_at_least $(( before + 5 ))
  figure "first frame after a replug: ${FIRST_FRAME_MS[*]} ms after plugging the $DEVICE_MODE device in"
  screenshot after-replugs
}

# Windows of the tool by title.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
window_named_shown() { [ -n "$(window_named "$1")" ]; }

# firmware_via_dialog: settings menu, "Firmware update", the file the
# settings name, "Update", until "Firmware update completed!"; sets FIRMWARE_MS.
firmware_via_dialog() {
  local dialog start
  FIRMWARE_MS=
  as_tester mkdir -p /home/tester/.config/Verrin
  printf '[General]\nFirmwareFilePath=%s\n' "$BIN/firmware-test.dsp" | as_tester tee /home/tester/.config/Verrin/VOSTA.conf > /dev/null
  click_window $SETTINGS_BUTTON
  sleep 1
  screenshot "settings-menu-$1"
  xdotool key Down Return
  wait_until 20 window_named_shown "Device firmware updates" || { echo "no firmware dialog"; dump_windows; return 1; }
  dialog=$(window_named "Device firmware updates")
  sleep 1
  screenshot "firmware-dialog-$1"
  start=$(now_ns)
  xdotool mousemove --window "$dialog" $FIRMWARE_UPDATE_BUTTON click 1
  wait_until 300 window_named_shown hint || { echo "the update did not complete"; return 1; }
  FIRMWARE_MS=$(ms_between "$start" "$(now_ns)")
  screenshot "firmware-done-$1"
  xdotool windowactivate --sync "$(window_named hint)" key Return || true
  sleep 1
  xdotool windowactivate --sync "$dialog" key Escape || true
}

check_firmware() {
  check "the firmware dialog sends a 20 KB image" firmware_via_dialog "$DEVICE_MODE"
  check "the 20 KB image arrives byte for byte" cmp "$BIN/firmware-test.dsp" "$RESULTS/device/firmware-dsp.bin"
  figure "firmware 20 KB ($DEVICE_MODE): ${FIRMWARE_MS:-none} ms"
}

demo_firmware() {
  check "the demo's firmware dialog completes" firmware_via_dialog demo
  figure "firmware 20 KB (quelmo-demo): ${FIRMWARE_MS:-none} ms"
}

# Visible windows of the tool that tell a warning (title "Warning").
notices() {
  local w
  for w in $(xdotool search --onlyvisible --class quelmo 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null | grep -qi '^warning$' && echo "$w"
  done
  return 0
}
notice_shown() { [ -n "$(notices)" ]; }
notice_once() { [ "$(notices | wc -l)" -eq 1 ]; }
dismiss_notices() {
  local w
  for w in $(notices); do xdotool windowactivate --sync "$w" key Return 2>/dev/null || true; done
  wait_until 5 no_notice
}
no_notice() { ! notice_shown; }
frames_unchanged() { [ "$(frame_count)" -eq "$1" ]; }

# access_given_then_connected FROM: gives the seat back and measures from
# the moment the node opens for tester to the tool's first frame.
access_given_then_connected() {
  local from=$1 switched given first
  switched=$(now_ns)
  chvt 1
  wait_until 10 tester_may_open || return 1
  given=$(now_ns)
  wait_read_all "$from" 30 || return 1
  first=$(frames_after "$from" | head -1 | cut -d' ' -f1)
  # Seen late by the poll above: negative when the tool was quicker.
  ACCESS_MS="$(ms_between "$given" "$first") ms after access was seen, $(ms_between "$switched" "$first") ms after the seat switched"
  [ "$(ms_between "$given" "$first")" -le 1000 ]
}

# As a user without access: pressed until the link fails, then access and
# a replug must still connect.
presses_then_access_and_replug() {
  local i from
  for i in 1 2 3 4; do
    click_window $CONNECT_BUTTON
    sleep 3
    dismiss_notices || true
    log_has "发送失败" && break
  done
  echo "connect pressed $i times while denied"
  seat_give || return 1
  unplug || return 1
  sleep 1
  from=$(frame_count)
  plug || return 1
  wait_read_all "$from" 30
}

check_no_access() {
  local from before
  quelmo_stop
  check "the seat's session can be made inactive" seat_take_away
  check "the node is denied to a user without an active session" wait_until 10 tester_may_not_open
  from=$(frame_count)
  quelmo_start quelmo-denied
  check "told at start-up that the device may not be opened" wait_until 20 notice_shown
  sleep 1
  screenshot denied-start
  dismiss_notices || true
  unplug && sleep 1 && plug
  check "told on arrival that the device may not be opened" wait_until 20 notice_shown
  sleep 3
  check "told once per arrival" notice_once
  screenshot denied-arrival
  dismiss_notices || true
  check "nothing reached the device while denied" frames_unchanged "$from"
  ACCESS_MS=
  check "connected within a second of access given" access_given_then_connected "$from"
  figure "first frame after access given: ${ACCESS_MS:-none}"
  screenshot access-given

  quelmo_stop
  seat_take_away || true
  quelmo_start quelmo-presses
  dismiss_notices || true
  check "after presses while denied, access and a replug connect" presses_then_access_and_replug
  screenshot after-presses
  quelmo_stop
}

# The read-all as the tool's own log times it: from the connection to the
# first empty queue after it (both tools log alike, so the figures compare).
log_read_all_ms() {
  awk '/slot_UsbConnect 已连接/ && !start { start = $1 }
       start && /m_queue.size= 0/ { printf "%d", ($1 - start) * 1000; exit }' "$1"
}

check_demo_figures() {
  quelmo_start quelmo-demo "$BIN/quelmo-demo"
  check "the demo connects to its simulated device" wait_until 60 connected_at_least 1
  wait_until 60 log_has "m_queue.size= 0" || true
  figure "read-all by the tool's log: quelmo on the $DEVICE_MODE device $(log_read_all_ms "$RESULTS/quelmo-normal.log") ms," \
    "quelmo-demo $(log_read_all_ms "$RESULTS/quelmo-demo.log") ms"
  demo_firmware
  quelmo_stop
}
