#!/usr/bin/env bash
# Installs the build tools and libraries; does nothing when all are present.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config git
      qt6-base-dev libsqlcipher-dev mdbtools-dev libshp-dev libfreexl-dev
      libzip-dev libpugixml-dev libxlsxwriter-dev libmuparser-dev libsodium-dev
      libssl-dev libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-dejavu-core fonts-liberation2 fontconfig
      poppler-utils python3-openpyxl
      xvfb xauth ledger clang libclang-rt-14-dev)
# One query for all of them: quick when everything is there.
# (dpkg-query fails when a package is unknown: that only means it is missing.)
installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "${pkgs[@]}" 2>/dev/null || true; } |
  awk '$NF == "installed" && $(NF-1) == "ok" { printf "%s ", $1 }')"
missing=()
for p in "${pkgs[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
