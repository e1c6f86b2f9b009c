#!/bin/sh
# Four clients at once on one sample server: each gateway connection plays its own round, each
# client has a writable folder of its own and reaches "sample: done"; exit code 0.
# usage: sample_clients_run.sh <chess-sample-server> <chess-client>
server=$1 client=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
"$server" --clients 4 --time-limit 80 -- "$client" --seconds 60 --writable "$tmp/w" >"$tmp/log" 2>&1
code=$?
fail() { cat "$tmp/log"; echo "FAIL: $*"; exit 1; }
[ $code -eq 0 ] || fail "exit code $code"
[ "$(grep -c '^sample: done' "$tmp/log")" -eq 4 ] || fail "not four clients done"
[ "$(grep -c 'sent the battle results' "$tmp/log")" -eq 4 ] || fail "not four rounds played"
[ "$(grep -c 'a client exited with 0' "$tmp/log")" -eq 4 ] || fail "not four clients exited with 0"
for i in 1 2 3 4; do
  [ -d "$tmp/w/client-$i" ] || fail "client $i had no writable folder of its own"
done
grep -E '^\[(error|warning)\]' "$tmp/log" && fail "an error or warning line"
echo "four clients played their rounds"
