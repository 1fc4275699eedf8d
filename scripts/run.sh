#!/usr/bin/env bash
# Builds the client and starts it on the embedded database beside it (created on the first
# start, with the first administrator).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DERP_BUILD_TESTS=OFF -DERP_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target erp erp-admin
cd build/bin
if [ ! -f Data/Lumra_EAP_DB.db ]; then
    ./erp-admin create --backend SQLite --database Data/Lumra_EAP_DB.db
fi
exec ./erp "$@"
