#!/usr/bin/env bash
# Starts a throwaway PostgreSQL server for the tests: a new cluster in a temporary folder,
# reachable only through a socket in that folder. Prints the environment the tests read.
# Usage: eval "$(scripts/pg-start.sh)"; ...; scripts/pg-stop.sh "$ERP_TEST_PG_HOST"
set -euo pipefail
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$pgbin" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
dir=$(mktemp -d /tmp/erp-pg.XXXXXX)
port=${ERP_TEST_PG_PORT:-54329}
run=()
if [ "$(id -u)" = 0 ]; then
    chown postgres: "$dir"
    run=(runuser -u postgres --)
fi
"${run[@]}" "$pgbin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
"${run[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
    -o "-k $dir -p $port -c listen_addresses='' -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=200" \
    >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
echo "export ERP_TEST_PG_HOST=$dir ERP_TEST_PG_PORT=$port ERP_TEST_PG_USER=postgres"
