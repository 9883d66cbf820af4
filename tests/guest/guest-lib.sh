# Helpers of the in-guest test: bounded waits, checks, the gadget and the
# device program, the tool and the X display. Sourced by in-guest.sh.

# wait_until SECONDS COMMAND...: polls every 0.1 s; false once the bound passed.
wait_until() {
  local bound=$1; shift
  local until=$(( $(date +%s%N) + bound * 1000000000 ))
  until "$@"; do
    [ "$(date +%s%N)" -lt "$until" ] || return 1
    sleep 0.1
  done
}

now_ns() { date +%s%N; }
ms_between() { echo $(( ($2 - $1) / 1000000 )); }

# check NAME COMMAND...: one verdict line, the test goes on either way.
check() {
  local name=$1; shift
  if "$@"; then
    echo "PASS $name" | tee -a "$RESULTS/checks.txt"
  else
    echo "FAIL $name" | tee -a "$RESULTS/checks.txt"
  fi
}

figure() { echo "$*" | tee -a "$RESULTS/figures.txt"; }

# --- the device -------------------------------------------------------------
GADGET=/sys/kernel/config/usb_gadget/quelmo
DEVICE_MODE=
# The udev rule that tags the node uaccess in this mode.
DEVICE_RULE=
DEVICE_PID=
JOURNAL=

frames() { frames_after 0; }
frame_count() { frames | wc -l; }
# Frames after line N of the journal's frames (notes left out).
frames_after() { awk -v n="$1" '!/ # / && ++i > n' "$JOURNAL" 2> /dev/null || true; }
# Fields of a frame line as "type data ch user", e.g. "b4 4 144 0".
frame_keys() { sed -E 's/^[0-9]+ type=([0-9a-f]+) user=([0-9]+) data=([0-9]+) ch=([0-9]+) .*/\1 \3 \4 \2/'; }

gadget_create() {
  modprobe libcomposite
  modprobe dummy_hcd
  mountpoint -q /sys/kernel/config || mount -t configfs none /sys/kernel/config
  mkdir -p "$GADGET/strings/0x409" "$GADGET/functions/hid.usb0" "$GADGET/configs/c.1/strings/0x409"
  echo 0x0483 > "$GADGET/idVendor"
  echo 0x5750 > "$GADGET/idProduct"
  echo 0x0200 > "$GADGET/bcdUSB"
  echo "Quelmo test" > "$GADGET/strings/0x409/manufacturer"
  echo "Simulated signal processor" > "$GADGET/strings/0x409/product"
  echo "GUEST0001" > "$GADGET/strings/0x409/serialnumber"
  echo 0 > "$GADGET/functions/hid.usb0/protocol"
  echo 0 > "$GADGET/functions/hid.usb0/subclass"
  echo 64 > "$GADGET/functions/hid.usb0/report_length"
  "$BIN/quelmo-guest-device" --descriptor > "$GADGET/functions/hid.usb0/report_desc"
  echo "hid" > "$GADGET/configs/c.1/strings/0x409/configuration"
  echo 100 > "$GADGET/configs/c.1/MaxPower"
  ln -s "$GADGET/functions/hid.usb0" "$GADGET/configs/c.1/"
}

gadget_bind() { ls /sys/class/udc | head -1 > "$GADGET/UDC"; }
gadget_unbind() { echo "" > "$GADGET/UDC"; }

journal_has_note() { grep -q " # $1\$" "$JOURNAL" && [ "$(grep -c " # $1\$" "$JOURNAL")" -ge "$2" ]; }

# device_start: the gadget where the kernel has dummy_hcd, else uhid with a
# rule of the test's own (uhid devices have no USB parent for the package's).
device_start() {
  JOURNAL=$RESULTS/device/frames.log
  mkdir -p "$RESULTS/device"
  if [ "$(cat "$SHARE/device-mode" 2> /dev/null)" != uhid ] && modprobe dummy_hcd 2> /dev/null \
    && modprobe usb_f_hid 2> /dev/null; then
    DEVICE_MODE=gadget
    DEVICE_RULE="the package's rule"
    gadget_create
    gadget_bind
    wait_until 10 test -c /dev/hidg0 || { echo "no /dev/hidg0 after binding the gadget"; return 1; }
    "$BIN/quelmo-guest-device" --gadget /dev/hidg0 --journal "$RESULTS/device" 2> "$RESULTS/device/stderr.log" &
  else
    DEVICE_MODE=uhid
    DEVICE_RULE="the test's own rule (the package's needs a USB parent)"
    modprobe uhid
    echo 'SUBSYSTEM=="hidraw", KERNELS=="0003:0483:5750.*", TAG+="uaccess"' > /etc/udev/rules.d/70-quelmo-uhid-test.rules
    udevadm control --reload-rules
    "$BIN/quelmo-guest-device" --uhid --journal "$RESULTS/device" 2> "$RESULTS/device/stderr.log" &
  fi
  DEVICE_PID=$!
  echo "device: $DEVICE_MODE, pid $DEVICE_PID"
}

UNPLUGS=0
unplug() {
  UNPLUGS=$(( UNPLUGS + 1 ))
  kill -HUP "$DEVICE_PID"
  wait_until 5 journal_has_note unplugged "$UNPLUGS" || { echo "device program did not unplug"; return 1; }
  [ "$DEVICE_MODE" = gadget ] && gadget_unbind
  wait_until 10 hidraw_gone || { echo "hidraw node still there after unplug"; return 1; }
}

PLUGS=0
# plug: sets PLUGGED_NS to the moment the device was plugged in.
plug() {
  PLUGS=$(( PLUGS + 1 ))
  PLUGGED_NS=$(now_ns)
  if [ "$DEVICE_MODE" = gadget ]; then
    gadget_bind
    wait_until 10 test -c /dev/hidg0 || { echo "no /dev/hidg0 after binding"; return 1; }
  fi
  kill -USR1 "$DEVICE_PID"
  wait_until 10 journal_has_note plugged "$PLUGS" || { echo "device program did not plug in"; return 1; }
}

hidraw_node() {
  local n
  for n in /sys/class/hidraw/hidraw*; do
    [ -e "$n" ] || continue
    case "$(cat "$n/device/uevent" 2>/dev/null)" in
      *HID_ID=0003:00000483:00005750*) echo "/dev/$(basename "$n")"; return 0 ;;
    esac
  done
  return 1
}
hidraw_gone() { ! hidraw_node > /dev/null; }

# Access of the user "tester" to the node, as the seat's ACL grants it.
tester_may_open() {
  local node
  node=$(hidraw_node) || return 1
  as_tester test -r "$node" -a -w "$node"
}
tester_may_not_open() { ! tester_may_open; }

# as_tester COMMAND...: run as the user "tester" outside any login session
# (setpriv and env exec, so the command keeps their pid).
as_tester() {
  setpriv --reuid=tester --regid=tester --init-groups env HOME=/home/tester USER=tester DISPLAY=:51 "$@"
}

# --- the seat ---------------------------------------------------------------
# tester's autologin session on tty1 is the seat's active one while tty1 is
# in front: switching to tty2 takes the uaccess ACLs away, back gives them.
seat_active_user() { loginctl show-session "$(loginctl show-seat seat0 -p ActiveSession --value)" -p Name --value 2>/dev/null; }
tester_active() { [ "$(seat_active_user)" = tester ]; }
tester_inactive() { ! tester_active; }
seat_take_away() { chvt 2; wait_until 10 tester_inactive; }
seat_give() { chvt 1; wait_until 10 tester_active; }

# --- the display and the tool ----------------------------------------------
export DISPLAY=:51
QUELMO_PID=
QUELMO_LOG=

display_start() {
  Xvfb :51 -screen 0 1280x800x24 -nolisten tcp -ac > "$RESULTS/xvfb.log" 2>&1 &
  wait_until 30 xdpyinfo > /dev/null 2>&1 || { echo "Xvfb did not start"; return 1; }
  as_tester openbox > "$RESULTS/openbox.log" 2>&1 &
  wait_until 20 window_manager_running
}
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }

# quelmo_start NAME [BINARY]: the tool as tester, its debug log in NAME.log.
quelmo_start() {
  QUELMO_LOG=$RESULTS/$1.log
  local bin=${2:-/usr/bin/quelmo}
  # Not through as_tester: a function in the background is a subshell, and
  # $! must be the tool itself.
  setpriv --reuid=tester --regid=tester --init-groups env HOME=/home/tester USER=tester DISPLAY=:51 \
    QT_LOGGING_RULES="quelmo.*.debug=true" QT_MESSAGE_PATTERN="%{time boot} %{category} %{message}" \
    "$bin" > "$QUELMO_LOG" 2>&1 &
  QUELMO_PID=$!
  wait_until 60 main_window > /dev/null || { echo "no main window of $bin"; dump_windows; screenshot no-window; return 1; }
}

dump_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "window $w '$(xdotool getwindowname "$w" 2>/dev/null)' class '$(xprop -id "$w" WM_CLASS 2>/dev/null)'" \
      "$(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
  done
}

quelmo_stop() {
  [ -n "$QUELMO_PID" ] || return 0
  kill "$QUELMO_PID" 2>/dev/null || true
  wait_until 20 quelmo_gone || kill -9 "$QUELMO_PID" 2>/dev/null || true
  wait "$QUELMO_PID" 2>/dev/null || true
  QUELMO_PID=
}
quelmo_gone() { ! kill -0 "$QUELMO_PID" 2>/dev/null; }

# The main window: the tool's widest mapped window (the splash is smaller).
main_window() {
  local w width best= best_width=0
  for w in $(xdotool search --onlyvisible --class quelmo 2>/dev/null); do
    width=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    [ "${width:-0}" -gt "$best_width" ] && { best=$w; best_width=$width; }
  done
  [ "$best_width" -ge 1000 ] && echo "$best"
}

# Points of the main window (1200 by 690 with its frame margin, English).
CONNECT_BUTTON="68 19"
SETTINGS_BUTTON="1161 19"
CH1_MUTE_BUTTON="30 130"
CH1_VOLUME="90 130"
# The firmware dialog's "Update" button.
FIRMWARE_UPDATE_BUTTON="463 104"

# click_window X Y: a click at a point of the main window.
click_window() {
  local w
  w=$(main_window)
  xdotool mousemove --window "$w" "$1" "$2" click 1
}

log_has() { grep -q -- "$1" "$QUELMO_LOG"; }
log_count() { grep -c -- "$1" "$QUELMO_LOG" || true; }

screenshot() {
  xwd -root -silent -display :51 | xwdtopnm 2> /dev/null | pnmtopng > "$RESULTS/$1.png" \
    || echo "screenshot $1 failed"
}
