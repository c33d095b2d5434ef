#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Quick when everything is present: apt runs only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git lld
  qt6-base-dev libgl-dev libxkbcommon-dev
  # Response previews: WebP, TIFF and the others (image-formats plugins), SVG (its plugin ships with libqt6svg6).
  qt6-image-formats-plugins libqt6svg6
  libcurl4-openssl-dev libssl-dev
  # Response bodies are decompressed by the program itself (headers; the libraries come with libcurl).
  zlib1g-dev libbrotli-dev libzstd-dev
  libboost1.81-dev libboost-url1.81-dev
  libsqlite3-dev libsqlitecpp-dev
  nlohmann-json3-dev libyaml-dev libspdlog-dev libfmt-dev libicu-dev
  libsecret-1-dev libglib2.0-dev
  # Build time only: the icon font is cut down to the glyphs in use.
  libharfbuzz-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  tinyproxy nghttp2-server gnome-keyring dbus dbus-x11 libsecret-tools
  # The snippet tests run the generated code: curl under bash, Python with requests, Node's fetch.
  openssl curl python3 python3-requests fonts-dejavu-core fonts-noto-color-emoji
)
# Node.js is only for the test peers; a machine that already has it keeps its own.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
