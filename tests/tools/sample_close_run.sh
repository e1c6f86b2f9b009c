#!/bin/sh
# The run command against a server that closes in the middle of a battle frame: the client logs
# the close and the logout, the scripts say the connection is lost and quit with 1, which the
# server passes on.
# usage: sample_close_run.sh <chess-sample-server> <chess-client>
server=$1 client=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
"$server" --misbehave close-mid-frame --time-limit 60 -- "$client" --seconds 45 --writable "$tmp/w" >"$tmp/log" 2>&1
code=$?
fail() { cat "$tmp/log"; echo "FAIL: $*"; exit 1; }
[ $code -eq 1 ] || fail "exit code $code, not the scripts' 1"
for line in "OnClosed" "登出了！！！" "sample: round 1 pairings 4" "sample: connection lost" "chess-client: stopped"; do
  grep -qF "$line" "$tmp/log" || fail "no line with \"$line\""
done
grep -q "sample: replay outcome" "$tmp/log" && fail "an outcome after the close"
echo "the close ended the run"
