#!/usr/bin/env bash
# Installs the build tree into a staging root (DESTDIR), builds the .deb from
# the same binaries and checks that both hold the tool, its device rule and
# its menu entry, its AppStream metadata, and nothing else; that the
# programs are built with Debian's hardening flags and answer --help and
# --version without a display. Nothing is installed on this machine.
# Usage: check-package.sh <source dir> <build dir> <work dir> <version>
set -euo pipefail
src=$1 build=$2 work=$3 version=$4
status=0
bad() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$work"
mkdir -p "$work"

expected_files() {
  printf '%s\n' usr/bin/quelmo usr/sbin/quelmo-master-code \
    usr/lib/udev/rules.d/60-quelmo.rules usr/share/applications/quelmo.desktop \
    usr/share/metainfo/com.verrin.quelmo.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/quelmo.svg \
    usr/share/man/man1/quelmo.1.gz usr/share/man/man8/quelmo-master-code.8.gz \
    usr/share/doc/quelmo/copyright usr/share/doc/quelmo/changelog.gz
  for dir in "$src"/packaging/icons/*/; do
    echo "usr/share/icons/hicolor/$(basename "$dir")/apps/quelmo.png"
  done
}
expected_files | sort >"$work/expected"

# Width x height from a PNG's header.
png_size() {
  local b
  read -r -a b < <(od -An -v -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

check_tree() {
  local root=$1 what=$2
  (cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >"$work/$what.files"
  diff -u "$work/expected" "$work/$what.files" >&2 || bad "$what: files differ from the expected set"

  cmp -s "$src/packaging/60-quelmo.rules" "$root/usr/lib/udev/rules.d/60-quelmo.rules" \
    || bad "$what: udev rule differs from the tree's"
  local entry=$root/usr/share/applications/quelmo.desktop
  cmp -s "$src/packaging/quelmo.desktop" "$entry" || bad "$what: desktop entry differs from the tree's"
  # Hints pass: the categories deliberately name two main categories.
  local out
  out=$(desktop-file-validate "$entry" 2>&1) || bad "$what: desktop-file-validate failed"
  ! grep -E ': (error|warning):' <<<"$out" >&2 || bad "$what: desktop-file-validate complains"

  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$root/usr/bin/$exec" ] || bad "$what: Exec=$exec is not an installed program"
  [ -x "$root/usr/sbin/quelmo-master-code" ] || bad "$what: quelmo-master-code is not executable"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  local png size
  for png in "$root"/usr/share/icons/hicolor/*/apps/"$icon".png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    [ "$(png_size "$png")" = "$size" ] || bad "$what: $png is $(png_size "$png"), not $size"
    cmp -s "$src/packaging/icons/$size/quelmo.png" "$png" || bad "$what: icon $size differs from the tree's"
  done

  cmp -s "$src/resources/art/svg/logo256.svg" "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" \
    || bad "$what: the scalable icon is not the tree's logo"

  local top
  top=$(gzip -dc "$root/usr/share/doc/quelmo/changelog.gz" | head -n 1)
  [[ $top == "quelmo ($version) "* ]] || bad "$what: the changelog's latest entry is not $version: $top"

  # The release the changelog dates, in the manual pages and the metadata.
  local date page metainfo=$root/usr/share/metainfo/com.verrin.quelmo.metainfo.xml
  date=$(date -u -d "$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Date)" +%F)
  for page in man1/quelmo.1.gz man8/quelmo-master-code.8.gz; do
    gzip -dc "$root/usr/share/man/$page" | grep -q "^\.TH [^ ]* [18] \"$date\" \"Quelmo $version\"" \
      || bad "$what: $page is not dated $date for $version"
  done
  gzip -dc "$root/usr/share/man/man1/quelmo.1.gz" | grep -q 'FactoryResetKey' \
    || bad "$what: quelmo(1) does not name FactoryResetKey"
  grep -q "<release version=\"$version\" date=\"$date\"/>" "$metainfo" \
    || bad "$what: the metainfo's release is not $version of $date"
  grep -q "<launchable type=\"desktop-id\">quelmo.desktop</launchable>" "$metainfo" \
    || bad "$what: the metainfo does not launch quelmo.desktop"
  grep -q '<modalias>usb:v0483p5750d\*</modalias>' "$metainfo" \
    || bad "$what: the metainfo does not provide the device's modalias"
  # The screenshots it names are the ones in the tree.
  local shot
  for shot in $(sed -n 's|.*>https://quelmo.invalid/screenshots/\([^<]*\)</image>.*|\1|p' "$metainfo"); do
    [ -f "$src/packaging/screenshots/$shot" ] || bad "$what: no screenshot $shot in packaging/screenshots"
  done
  out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) \
    || bad "$what: appstreamcli validate fails: $out"
  ! grep -E '^[EWIP]: ' <<<"$out" >&2 || bad "$what: appstreamcli validate --pedantic complains"
}

echo "== staged install"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log" \
  || { cat "$work/install.log" >&2; bad "cmake --install failed"; exit 1; }
check_tree "$work/stage" stage

echo "== package"
# A Makefile tree's cpack first runs "make preinstall", i.e. builds everything,
# beside the tests still running. ctest never builds, so this packs the
# binaries as they are, through a generator that has no preinstall step.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" -D CPACK_CMAKE_GENERATOR=Ninja \
  >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; bad "cpack failed"; exit 1; }
deb=$work/pkg/quelmo_${version}_$(dpkg --print-architecture).deb
debs=("$work"/pkg/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "$deb" ] || { bad "expected just $deb, got ${debs[*]}"; exit 1; }

dpkg-deb -c "$deb" | tee "$work/contents"
while read -r mode owner _ _ _ path _; do
  path=${path#./}
  [ "$owner" = root/root ] || bad "$path belongs to $owner"
  case $mode in
    d*) want=drwxr-xr-x ;;
    *) [[ $path == usr/bin/* || $path == usr/sbin/* ]] && want=-rwxr-xr-x || want=-rw-r--r-- ;;
  esac
  [ "$mode" = "$want" ] || bad "$path has mode $mode, not $want"
done <"$work/contents"
dpkg-deb -x "$deb" "$work/unpacked"
check_tree "$work/unpacked" package

# The packed, stripped programs still load and run, and answer without a display.
printf '123456\n' | "$work/unpacked/usr/sbin/quelmo-master-code" --file "$work/master.conf" 2>/dev/null \
  && grep -q '^MasterCodeHash=' "$work/master.conf" || bad "the packed quelmo-master-code does not run"
for program in usr/bin/quelmo usr/sbin/quelmo-master-code; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/unpacked/$program" --version 2>&1) \
    && [ "$answer" = "$(basename "$program") $version" ] || bad "$program --version says: $answer"
done

dpkg-deb -f "$deb" Package Version Architecture Depends Recommends | tee "$work/fields"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || bad "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libhidapi-hidraw0 libudev1 libqt5widgets5 libqcustomplot; do
  [[ $depends == *"$lib"* ]] || bad "Depends lacks $lib (computed from the binaries): $depends"
done
[[ $depends == *qttranslations5-l10n* ]] || bad "Depends lacks qttranslations5-l10n (Qt's own texts): $depends"
[[ $depends != *libhidapi-libusb* ]] || bad "Depends names the libusb hidapi backend: $depends"

# The post-install step runs only where udev does, and never fails the install.
dpkg-deb -e "$deb" "$work/control"
mkdir -p "$work/fakebin"
cat >"$work/fakebin/udevadm" <<EOF
#!/bin/sh
echo "\$*" >>"$work/udevadm.calls"
exit \${FAKE_UDEVADM_STATUS:-0}
EOF
chmod +x "$work/fakebin/udevadm"
if [ -S /run/udev/control ]; then
  want=$'control --reload-rules\ntrigger --subsystem-match=hidraw'
else
  want=
fi
for fake_status in 0 1; do
  rm -f "$work/udevadm.calls"
  FAKE_UDEVADM_STATUS=$fake_status PATH="$work/fakebin:$PATH" "$work/control/postinst" configure \
    || bad "postinst fails when udevadm exits with $fake_status"
  calls=$(cat "$work/udevadm.calls" 2>/dev/null || true)
  [ "$fake_status" -ne 0 ] || [ "$calls" = "$want" ] || bad "postinst ran udevadm as '$calls', not '$want'"
done

# A purge removes the master code file and its folder where nothing else is
# in it; a removal keeps them.
master=$(sed -n 's/^QUELMO_MASTER_CODE_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$master" ] || bad "no QUELMO_MASTER_CODE_FILE in the build's cache"
for case in remove purge purge-beside; do
  root=$work/purge-root
  rm -rf "$root"
  mkdir -p "$root$(dirname "$master")"
  printf '[Lock]\nMasterCodeHash=00\n' >"$root$master"
  [ "$case" = purge-beside ] && touch "$root$(dirname "$master")/other.conf"
  DPKG_ROOT=$root "$work/control/postrm" "${case%-beside}" || bad "postrm ${case%-beside} fails"
  case $case in
    remove) [ -f "$root$master" ] || bad "postrm remove removed $master" ;;
    purge) [ ! -e "$root$(dirname "$master")" ] || bad "postrm purge left $(dirname "$master")" ;;
    purge-beside)
      [ ! -e "$root$master" ] && [ -f "$root$(dirname "$master")/other.conf" ] \
        || bad "postrm purge did not remove just $master beside another file" ;;
  esac
done
# Purging a package whose tool never ran finds nothing to remove.
rm -rf "$root" && mkdir -p "$root"
DPKG_ROOT=$root "$work/control/postrm" purge || bad "postrm purge fails without the master code file"

echo "== lintian"
lintian --fail-on error --display-info "$deb" | tee "$work/lintian.log" || bad "lintian reports errors"
# Stack protector, fortify, relro and bind-now: lintian tells each one missing.
! grep -E ' hardening-' "$work/lintian.log" >&2 || bad "lintian finds hardening flags missing"

exit $status
