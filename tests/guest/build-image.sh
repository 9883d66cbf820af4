#!/usr/bin/env bash
# Builds the Debian 12 guest for the real-device test: debootstrap from the
# host's own Debian mirror, Debian's kernel, systemd-udevd and logind, Xvfb,
# openbox, xdotool and the project's .deb, as an ext4 disk image plus the
# kernel and initrd to boot it with.
#   build-image.sh DEB OUTDIR [CACHEDIR]
#   build-image.sh --base OUTDIR [CACHEDIR]
# --base makes only the Debian root, which needs no package of ours, and
# fetches what the tool's package is likely to depend on without installing
# it; a later run with a DEB finishes that root instead of making another.
# Runs as root (debootstrap, chroot). A cache folder keeps the downloaded
# .debs between runs; nothing but Debian packages is fetched.
set -euo pipefail

usage="usage: build-image.sh DEB|--base OUTDIR [CACHEDIR]"
deb=${1:?$usage}
out=${2:?$usage}
cache=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "build-image.sh: must run as root (debootstrap, chroot)" >&2; exit 1; }
[ "$deb" = --base ] || [ -f "$deb" ] || { echo "build-image.sh: no package at $deb" >&2; exit 1; }

root=$out/root
ready=$out/base-ready
mounted=()
cleanup() {
  local m
  for ((i=${#mounted[@]}-1; i>=0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  mounted=()
}
trap cleanup EXIT
mount_system() {
  for m in proc sys dev; do
    mount --bind "/$m" "$root/$m"
    mounted+=("$root/$m")
  done
}

packages=(
  systemd-sysv udev dbus libpam-systemd kmod procps acl psmisc kbd
  linux-image-amd64
  xvfb xauth openbox xdotool x11-utils x11-apps netpbm fonts-wqy-microhei
)
# Only fetched: the package's own Depends decide what is installed.
likely_depends=(libqt5widgets5 libqt5network5 libqcustomplot2.1 libhidapi-hidraw0 libudev1 qttranslations5-l10n)

make_base() {
  # The archive the host itself installs from, so the guest needs no other.
  local mirror
  mirror=$(bash "$here/host-mirror.sh")
  rm -rf "$root" "$ready" "$out/disk.img"
  mkdir -p "$root"
  local opts=(--variant=minbase --include="$(IFS=,; echo "${packages[*]}")")
  if [ -n "$cache" ]; then
    mkdir -p "$cache"
    opts+=(--cache-dir="$(cd "$cache" && pwd)")
  fi
  echo "guest image: debootstrap bookworm from $mirror"
  debootstrap "${opts[@]}" bookworm "$root" "$mirror" > "$out/debootstrap.log" 2>&1 \
    || { tail -30 "$out/debootstrap.log" >&2; echo "build-image.sh: debootstrap failed (log: $out/debootstrap.log)" >&2; exit 1; }
  mount_system
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends --download-only \
    "${likely_depends[@]}" > "$out/fetch.log" 2>&1 \
    || { tail -30 "$out/fetch.log" >&2; echo "build-image.sh: fetching the package's dependencies failed (log: $out/fetch.log)" >&2; exit 1; }
  cleanup
  touch "$ready"
}

if [ "$deb" = --base ]; then
  make_base
  echo "guest image: base in $root"
  exit 0
fi
if [ -f "$ready" ]; then
  echo "guest image: the base made beforehand in $root"
else
  make_base
fi
rm "$ready"

mount_system
echo "guest image: installing $(basename "$deb")"
cp "$deb" "$root/tmp/quelmo.deb"
# A throwaway image needs no fsync after every file.
echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/guest-unsafe-io"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  /tmp/quelmo.deb > "$out/apt.log" 2>&1 \
  || { tail -30 "$out/apt.log" >&2; echo "build-image.sh: installing the package failed (log: $out/apt.log)" >&2; exit 1; }
rm "$root/tmp/quelmo.deb" "$root/etc/dpkg/dpkg.cfg.d/guest-unsafe-io"
chroot "$root" apt-get clean
cleanup

bash "$here/configure-guest.sh" "$root"

cp "$root"/boot/vmlinuz-* "$out/vmlinuz"
cp "$root"/boot/initrd.img-* "$out/initrd.img"
# Room for logs and screenshots on top of what is installed.
size_mb=$(( $(du -sm "$root" | cut -f1) + 512 ))
truncate -s "${size_mb}M" "$out/disk.img"
mkfs.ext4 -q -F -L guestroot -d "$root" "$out/disk.img"
rm -rf "$root"
echo "guest image: $out/disk.img (${size_mb} MB)"
