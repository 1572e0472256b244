#!/usr/bin/env bash
# Installs the build tools and libraries; does nothing when all are present.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config git
      qt6-base-dev libsqlcipher-dev mdbtools-dev libshp-dev libfreexl-dev
      libzip-dev libpugixml-dev libxlsxwriter-dev libmuparser-dev libsodium-dev
      libgtest-dev googletest libbenchmark-dev fonts-dejavu-core fontconfig
      xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
