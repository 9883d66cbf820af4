#!/usr/bin/env bash
# The real device path: the packaged /usr/bin/quelmo in a Debian 12 guest
# (qemu, TCG) against the simulated signal processor presented as a USB HID
# gadget (dummy_hcd; uhid where the kernel lacks it). Builds the tool, its
# .deb and the guest image, boots the guest once, prints PASS or FAIL.
#   bash scripts/guest-test.sh
#   bash scripts/guest-test.sh --prepare   makes only the guest's Debian base,
#     which needs no build, so that it can run beside scripts/test.sh (as CI
#     does); the next full run finishes that base instead of making one.
# Environment: QUELMO_GUEST_WORK (work folder, default build/guest-test),
# QUELMO_GUEST_CACHE (keeps downloaded .debs between runs),
# QUELMO_GUEST_REUSE=1 (boots the image of the last run again: quicker while
# working on the checks, but it holds the .deb of that run),
# QUELMO_GUEST_DEVICE=uhid (the fallback device even where dummy_hcd is there),
# QUELMO_GUEST_ACCEL=kvm (only where nested KVM boots), QUELMO_GUEST_CPUS
# (at most 2 by default), QUELMO_GUEST_TIMEOUT (seconds, default 1200),
# QUELMO_BUILD_JOBS (parallel build jobs, default all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(pwd)

[ "$(id -u)" -eq 0 ] || command -v sudo > /dev/null \
  || { echo "guest-test.sh: needs root (debootstrap, chroot) or sudo" >&2; exit 1; }
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

bash scripts/install-deps.sh guest

build=$tree/build
work=${QUELMO_GUEST_WORK:-$build/guest-test}
cpus=${QUELMO_GUEST_CPUS:-2}
timeout_s=${QUELMO_GUEST_TIMEOUT:-1200}
accel=${QUELMO_GUEST_ACCEL:-tcg}
started=$(date +%s)

if [ "${1:-}" = --prepare ]; then
  "${as_root[@]}" rm -rf "$work/image"
  mkdir -p "$work/image"
  "${as_root[@]}" bash tests/guest/build-image.sh --base "$work/image" "${QUELMO_GUEST_CACHE:-}"
  echo "guest test: base prepared in $(( $(date +%s) - started )) s"
  exit 0
fi

echo "guest test: building the tree (quelmo, quelmo-demo, the device program) and the .deb"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" > /dev/null
# Everything: cpack builds the whole tree before packaging, one job at a time.
cmake --build "$build" -j"${QUELMO_BUILD_JOBS:-$(nproc)}" > /dev/null
rm -f "$build"/quelmo_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/quelmo_*.deb)

"${as_root[@]}" rm -rf "$work/share"
mkdir -p "$work/share/guest" "$work/share/bin" "$work/share/results"
cp tests/guest/in-guest.sh tests/guest/guest-lib.sh tests/guest/guest-checks.sh "$work/share/guest/"
cp "$build/tests/guest/device/quelmo-guest-device" "$build/src/Quelmo/quelmo-demo" "$work/share/bin/"
[ "${QUELMO_GUEST_DEVICE:-gadget}" = uhid ] && echo uhid > "$work/share/device-mode"
# A 20 KB DSP image of arbitrary bytes: the device must receive it unchanged.
head -c 20480 /dev/urandom > "$work/share/bin/firmware-test.dsp"

image_start=$(date +%s)
if [ "${QUELMO_GUEST_REUSE:-0}" = 1 ] && [ -f "$work/image/disk.img" ]; then
  echo "guest test: reusing $work/image"
elif [ -f "$work/image/base-ready" ]; then
  "${as_root[@]}" bash tests/guest/build-image.sh "$deb" "$work/image" "${QUELMO_GUEST_CACHE:-}"
else
  "${as_root[@]}" rm -rf "$work/image"
  mkdir -p "$work/image"
  "${as_root[@]}" bash tests/guest/build-image.sh "$deb" "$work/image" "${QUELMO_GUEST_CACHE:-}"
fi
image_s=$(( $(date +%s) - image_start ))

case "$accel" in
  kvm) accel_opts=(-machine q35,accel=kvm -cpu host) ;;
  *) accel_opts=(-machine q35,accel=tcg -cpu max) ;;
esac
echo "guest test: booting the guest ($accel, $cpus CPUs, at most ${timeout_s} s)"
boot_start=$(date +%s)
set +e
timeout --kill-after=10 "$timeout_s" "${as_root[@]}" qemu-system-x86_64 "${accel_opts[@]}" \
  -smp "$cpus" -m 2048 -nodefaults -no-reboot -snapshot \
  -kernel "$work/image/vmlinuz" -initrd "$work/image/initrd.img" \
  -append "root=/dev/vda rw console=ttyS0 panic=-1 systemd.show_status=false" \
  -drive file="$work/image/disk.img",format=raw,if=virtio \
  -virtfs local,path="$work/share",mount_tag=share,security_model=none,id=share \
  -vga std -display none -serial file:"$work/console.log" -nic none \
  < /dev/null > "$work/qemu.log" 2>&1
qemu_rc=$?
set -e
guest_s=$(( $(date +%s) - boot_start ))

results=$work/share/results
echo "guest test: checks"
cat "$results/checks.txt" 2>/dev/null || true
echo "guest test: figures"
cat "$results/figures.txt" 2>/dev/null || true
echo "guest test: image ${image_s} s, guest ${guest_s} s, whole $(( $(date +%s) - started )) s"
echo "guest test: logs in $work (console.log, share/results/)"
if [ "$qemu_rc" -eq 124 ] || [ "$qemu_rc" -eq 137 ]; then
  echo "guest test: FAIL (the guest did not power off within ${timeout_s} s)"
  tail -20 "$work/console.log" >&2 || true
  exit 1
fi
if [ "$(cat "$results/verdict" 2>/dev/null)" != PASS ]; then
  echo "guest test: FAIL"
  [ -f "$results/verdict" ] || tail -20 "$work/console.log" >&2 || true
  exit 1
fi
echo "guest test: PASS"
