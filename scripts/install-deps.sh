#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the
# .deb package need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  libqcustomplot-dev
  libhidapi-dev libudev-dev
  libbenchmark-dev libxcb1-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-wqy-microhei qttranslations5-l10n
  dpkg-dev desktop-file-utils lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
