#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test.
set -euo pipefail
PACKAGES=(
  cmake ninja-build clang libclang-rt-dev g++ pkg-config ccache mold
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev libqt6opengl6-dev
  libgtest-dev libgmock-dev
  libsqlite3-dev libpq-dev libsodium-dev libcurl4-openssl-dev libxlsxwriter-dev libfreexl-dev zlib1g-dev libzint-dev
  fonts-dejavu-core fonts-liberation python3 git
  postgresql postgresql-client
)
# One query for all of them (one a package took 2.5 of the run command's seconds).
installed=" $(dpkg-query -W -f='${Package}=${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  sed -n 's/=install ok installed$//p' | tr '\n' ' ') " || true
missing=()
for p in "${PACKAGES[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
