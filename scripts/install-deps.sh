#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Only what is missing is installed; the package lists are refreshed once, first.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  pxlib-dev libshp-dev libsqlite3-dev libpq-dev
  postgresql
  qt6-base-dev xvfb xauth fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
