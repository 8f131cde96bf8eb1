#!/usr/bin/env bash
# Installs the Debian packages chtets needs to build, test and run; only the
# missing ones, and only when some are missing. Uses sudo when not root.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libx11-dev libxtst-dev
  libspeechd-dev libespeak-ng-dev libpcaudio-dev espeak-ng-data
  # zip archives (FB2 in a zip, EPUB), read in memory
  libzip-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xclip fonts-dejavu-core
  # a headless Wayland compositor, and Qt's platform for it, for reading over the link
  weston qt6-wayland
  # a speech service of the tests' own, speaking into a sound server's null sink
  speech-dispatcher speech-dispatcher-espeak-ng pulseaudio pulseaudio-utils
  # the espeak-ng program, which tells what a voice makes of the speech text
  espeak-ng
  # the Debian package (dpkg-shlibdeps needs file) and the check of its desktop entries
  dpkg-dev file desktop-file-utils
  # the accessibility bus and its client library, for the screen-reader tests
  dbus-daemon at-spi2-core libatspi2.0-dev
  # the screen reader the reader is tested beside
  orca
  # a client of the session bus that runs as another user, for the media player's tests
  libglib2.0-bin
  # a window manager with workspaces and its remote controls, for the reader out of sight
  openbox wmctrl xdotool x11-utils
)
if [ "${1:-}" = "--run" ]; then
  # fonts with the metrics of the ones the windows are laid out for
  packages+=(fonts-liberation2)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
