#!/usr/bin/env bash
# Installs what building, running and testing Kalmio needs on Debian 12 (--bench: and
# the benchmarks' peers).
# Quiet and quick when everything is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config clang
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libfreetype-dev libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
  dbus dbus-x11 libglib2.0-bin systemd gdb xvfb xauth xdotool imagemagick pango1.0-tools desktop-file-utils
  python3-fonttools opentype-sanitizer freetype2-demos python3-fontforge
  fonts-ipafont-gothic fonts-ipaexfont fonts-wqy-zenhei fonts-dejavu-core
  fonts-konatu fonts-misaki fonts-monapo fonts-sawarabi-gothic fonts-wine
  fonts-mona fonts-noto-cjk fonts-seto
)
# With --bench, also what the benchmarks' peers need: node and npm for Skia's path ops.
if [ "${1:-}" = "--bench" ] && ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
# With --bench, libpotrace for the trace benchmark's peer.
if [ "${1:-}" = "--bench" ]; then
  packages+=(libpotrace-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
