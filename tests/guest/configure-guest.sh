#!/usr/bin/env bash
# Sets up a debootstrapped root for the guest test: the root disk and the
# 9p share mounted, a user "tester" logged in on tty1 (an active session on
# seat0, which the package's uaccess rule serves), and a service that runs
# the share's test script once and powers the guest off.
#   configure-guest.sh ROOT
set -euo pipefail

root=${1:?usage: configure-guest.sh ROOT}
[ -d "$root/etc/systemd" ] || { echo "configure-guest.sh: $root holds no systemd root" >&2; exit 1; }

echo guest > "$root/etc/hostname"
printf '127.0.0.1 localhost\n127.0.1.1 guest\n' > "$root/etc/hosts"
cat > "$root/etc/fstab" <<'FSTAB'
LABEL=guestroot / ext4 rw,noatime 0 1
share /mnt/share 9p trans=virtio,version=9p2000.L,msize=262144,cache=none 0 0
FSTAB
mkdir -p "$root/mnt/share"
# The modules the share needs, in the initrd as well as after it.
printf '9p\n9pnet\n9pnet_virtio\n' >> "$root/etc/modules"

chroot "$root" useradd --create-home --uid 1000 --shell /bin/bash tester

mkdir -p "$root/etc/systemd/system/getty@tty1.service.d"
cat > "$root/etc/systemd/system/getty@tty1.service.d/autologin.conf" <<'UNIT'
[Service]
ExecStart=
ExecStart=-/sbin/agetty --autologin tester --noclear %I linux
UNIT

cat > "$root/etc/systemd/system/quelmo-guest-test.service" <<'UNIT'
[Unit]
Description=Quelmo real device path test
After=systemd-logind.service systemd-udevd.service getty@tty1.service
RequiresMountsFor=/mnt/share

[Service]
Type=oneshot
ExecStart=/bin/bash /mnt/share/guest/in-guest.sh /mnt/share
StandardOutput=journal+console
StandardError=journal+console
TimeoutStartSec=infinity
# Whatever the script did, the guest ends with it; the results are on the
# share already (cache=none).
ExecStopPost=/bin/systemctl poweroff --force --force

[Install]
WantedBy=multi-user.target
UNIT
chroot "$root" systemctl enable quelmo-guest-test.service getty@tty1.service > /dev/null 2>&1
# Nothing to wait for on a machine without a network.
chroot "$root" systemctl mask apt-daily.timer apt-daily-upgrade.timer e2scrub_all.timer fstrim.timer \
  systemd-timesyncd.service > /dev/null 2>&1 || true
