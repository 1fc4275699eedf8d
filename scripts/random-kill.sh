#!/bin/sh
# The client (build/bin/erp --autopilot) killed at random moments while it takes customer jobs
# through its windows, many rounds on one embedded demo database (the test command runs four).
# Runs on Xvfb when it is installed, offscreen otherwise.
#
#   scripts/random-kill.sh [ROUNDS] [BUILD_FOLDER]        (default 200 rounds, build-dev)
#
# The seed is printed; ERP_RANDOM_KILL_SEED=N repeats a run's delays, ERP_RANDOM_KILL_MAX_MS the
# longest delay after the client shows (default 6000), ERP_RANDOM_KILL_DB=FILE keeps the
# database (made by erp-admin demo when the file is not there) for a look afterwards.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build-dev}" && pwd)
cmake --build "$build" --target test_random_kill
ERP_RANDOM_KILL_ROUNDS="${1:-200}" exec "$build/bin/test_random_kill"
