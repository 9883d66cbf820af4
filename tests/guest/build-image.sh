#!/usr/bin/env bash
# Builds the Debian 12 guest for the real-device test: debootstrap from the
# host's own Debian mirror, Debian's kernel, systemd-udevd and logind, Xvfb,
# openbox, xdotool and the project's .deb, as an ext4 disk image plus the
# kernel and initrd to boot it with.
#   build-image.sh DEB OUTDIR [CACHEDIR]
# Runs as root (debootstrap, chroot). A cache folder keeps the downloaded
# .debs between runs; nothing but Debian packages is fetched.
set -euo pipefail

deb=${1:?usage: build-image.sh DEB OUTDIR [CACHEDIR]}
out=${2:?usage: build-image.sh DEB OUTDIR [CACHEDIR]}
cache=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "build-image.sh: must run as root (debootstrap, chroot)" >&2; exit 1; }
[ -f "$deb" ] || { echo "build-image.sh: no package at $deb" >&2; exit 1; }

# The archive the host itself installs from, so the guest needs no other.
mirror=$(bash "$here/host-mirror.sh")
root=$out/root
rm -rf "$root" "$out/disk.img"
mkdir -p "$root"

packages=(
  systemd-sysv udev dbus libpam-systemd kmod procps acl psmisc kbd
  linux-image-amd64
  xvfb xauth openbox xdotool x11-utils x11-apps netpbm
)
opts=(--variant=minbase --include="$(IFS=,; echo "${packages[*]}")")
if [ -n "$cache" ]; then
  mkdir -p "$cache"
  opts+=(--cache-dir="$(cd "$cache" && pwd)")
fi
echo "guest image: debootstrap bookworm from $mirror"
debootstrap "${opts[@]}" bookworm "$root" "$mirror" > "$out/debootstrap.log" 2>&1 \
  || { tail -30 "$out/debootstrap.log" >&2; echo "build-image.sh: debootstrap failed (log: $out/debootstrap.log)" >&2; exit 1; }

mounted=()
cleanup() {
  local m
  for ((i=${#mounted[@]}-1; i>=0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
for m in proc sys dev; do
  mount --bind "/$m" "$root/$m"
  mounted+=("$root/$m")
done

echo "guest image: installing $(basename "$deb")"
cp "$deb" "$root/tmp/quelmo.deb"
# A throwaway image needs no fsync after every file.
echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/guest-unsafe-io"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  /tmp/quelmo.deb fonts-wqy-microhei > "$out/apt.log" 2>&1 \
  || { tail -30 "$out/apt.log" >&2; echo "build-image.sh: installing the package failed (log: $out/apt.log)" >&2; exit 1; }
rm "$root/tmp/quelmo.deb" "$root/etc/dpkg/dpkg.cfg.d/guest-unsafe-io"
chroot "$root" apt-get clean
cleanup
mounted=()

bash "$here/configure-guest.sh" "$root"

cp "$root"/boot/vmlinuz-* "$out/vmlinuz"
cp "$root"/boot/initrd.img-* "$out/initrd.img"
# Room for logs and screenshots on top of what is installed.
size_mb=$(( $(du -sm "$root" | cut -f1) + 512 ))
truncate -s "${size_mb}M" "$out/disk.img"
mkfs.ext4 -q -F -L guestroot -d "$root" "$out/disk.img"
rm -rf "$root"
echo "guest image: $out/disk.img (${size_mb} MB)"
