#!/usr/bin/env bash
# Installs the Debian packages the station needs to build, run and test.
# Skips apt entirely when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite libsqlite3-dev
  qt6-multimedia-dev libsodium-dev libgl-dev libxlsxwriter-dev
  # The print system's client library: the station submits its print jobs
  # itself, to hear whether the queue took them.
  libcups2-dev
  libbenchmark-dev
  clang-format sqlite3 python3 xvfb xauth poppler-utils
  # A window manager beside Xvfb for the window tests that need one, and xprop
  # (x11-utils) to see it take the screen.
  openbox x11-utils
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
