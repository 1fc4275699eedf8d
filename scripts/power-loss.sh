#!/bin/sh
# The long power-loss sweep of the embedded database: every writing action with the power cut
# at every sync and at every write of its press, what was written since the last sync lost or
# on the disk as far as it went, and the database reopened after each cut (the test command
# runs the short sweep, every sync only).
#
#   scripts/power-loss.sh [BUILD_FOLDER]        (default build-dev)
#
# More arguments go to the test program, e.g. --gtest_filter='*Pro_EnterOrderForm*'.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-dev}" && pwd)
[ $# -gt 0 ] && shift
cmake --build "$build" --target test_power_loss
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ERP_POWER_LOSS_WRITES=1 exec "$build/bin/test_power_loss" \
    --gtest_filter='*PowerLoss*' "$@"
