#!/usr/bin/env bash
# Stops the server that pg-start.sh started in the folder given, and removes the folder.
set -u
dir=${1:?folder}
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
run=()
[ "$(id -u)" = 0 ] && run=(runuser -u postgres --)
"${run[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
case "$dir" in /tmp/erp-pg.*) rm -rf "$dir" ;; esac
