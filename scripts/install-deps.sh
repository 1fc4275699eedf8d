#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the client need, when missing.
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
          libqt6sql6-odbc libsqlite3-dev libpq-dev libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev
          postgresql fonts-noto-cjk fonts-wqy-microhei qt6-pdf-dev libminizip-dev qt6-translations-l10n python3 xvfb
          qt6-charts-dev libqt6opengl6-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
[ "$(id -u)" = 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
