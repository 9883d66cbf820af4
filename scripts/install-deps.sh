#!/usr/bin/env bash
# Installs the Debian packages a command needs; quiet and quick when all of
# them are there.
#   install-deps.sh run    to build and run the tool (scripts/run.sh)
#   install-deps.sh test   that, and what the tests, benchmarks, fuzzers and
#                          the .deb need (scripts/test.sh; the default)
#   install-deps.sh guest  that, and what the guest test of the real device
#                          path needs (scripts/guest-test.sh)
set -euo pipefail

# One package a line, so that changes merge.
RUN_PACKAGES=(
  build-essential
  cmake
  pkg-config
  qtbase5-dev
  qttools5-dev
  qttools5-dev-tools
  libqcustomplot-dev
  libhidapi-dev
  libudev-dev
  fonts-wqy-microhei
  qttranslations5-l10n
)
TEST_PACKAGES=(
  libbenchmark-dev
  libxcb1-dev
  libxcb-damage0-dev
  libxcb-xtest0-dev
  clang
  libclang-rt-14-dev
  xvfb
  openbox
  xauth
  dpkg-dev
  desktop-file-utils
  lintian
  appstream
)
GUEST_PACKAGES=(
  debootstrap
  qemu-system-x86
  e2fsprogs
)

case "${1:-test}" in
  run) packages=("${RUN_PACKAGES[@]}") ;;
  test) packages=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  guest) packages=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${GUEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [run|test|guest]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root, then start this again:" >&2
  echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
  exit 1
fi
echo "Installing ${#missing[@]} missing Debian packages: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
