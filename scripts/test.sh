#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan, starts a throwaway PostgreSQL server and
# runs every test on SQLite and on that server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${ERP_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DERP_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
eval "$(scripts/pg-start.sh)"
trap 'scripts/pg-stop.sh "$ERP_TEST_PG_HOST"' EXIT
export ERP_TEST_PG_REQUIRED=1 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "PostgreSQL test server: socket $ERP_TEST_PG_HOST port $ERP_TEST_PG_PORT"
ctest --test-dir "$build" --output-on-failure -V -j1 2>&1 | tee "$build/ctest.log" | grep -E '^[0-9]+: \[( RUN|       OK|  FAILED|  PASSED|==========)|Test *#|tests passed|tests failed|Failure|Expected|Which is|error' || true
grep -q '100% tests passed' "$build/ctest.log"
tail -n 3 "$build/ctest.log"
