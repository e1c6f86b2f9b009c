#!/bin/sh
# The sample server as a wrapper: exit codes, what it hands the client, the time limit, signals.
# usage: sample_server_wrapper.sh <chess-sample-server> <chess-client>
server=$1 client=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$server" -- sh -c 'exit 3' >"$tmp/out" 2>&1
[ $? -eq 3 ] || fail "the client's exit code is not passed on"

"$server" -- sh -c 'case "$CHESS_SAMPLE_LOGIN_URL $0" in
  "http://127.0.0.1:"*"/login --allow-plain-http") exit 0;; esac; exit 9' >"$tmp/out" 2>&1
[ $? -eq 0 ] || { cat "$tmp/out"; fail "login URL or plain-http option missing"; }

"$server" >"$tmp/out" 2>&1
[ $? -eq 2 ] || fail "no client command line is not a usage error"
"$server" --misbehave sometimes -- true >"$tmp/out" 2>&1
[ $? -eq 2 ] || fail "an unknown misbehaviour is not a usage error"

start=$(date +%s)
"$server" --time-limit 1 -- sh -c 'echo $$ >"$0.pid"; exec sleep 30' "$tmp/limit" >"$tmp/out" 2>&1
code=$?
[ $code -eq 124 ] || fail "time limit: exit $code"
[ $(( $(date +%s) - start )) -lt 10 ] || fail "time limit: took too long"
kill -0 "$(cat "$tmp/limit.pid")" 2>/dev/null && fail "time limit: the client is still running"

"$server" -- sh -c 'echo $$ >"$0.pid"; exec sleep 30' "$tmp/sig" >"$tmp/out" 2>&1 &
spid=$!
i=0
while [ ! -s "$tmp/sig.pid" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -TERM $spid
wait $spid
code=$?
[ $code -eq 143 ] || fail "SIGTERM: exit $code"
kill -0 "$(cat "$tmp/sig.pid")" 2>/dev/null && fail "SIGTERM: the client is still running"

"$server" -- "$client" --frames 20 --writable "$tmp/w" >"$tmp/out" 2>&1
code=$?
grep -q "chess-client: stopped" "$tmp/out" || code=99
[ $code -eq 0 ] || { cat "$tmp/out"; fail "the client did not run to its end under the server: $code"; }
echo "all cases passed"
