#!/bin/sh
# The run command against a gateway that answers every verified connection with a misframed
# packet and serves three connections: the client reconnects after each protocol error, the
# turned-away fourth connection ends it, the scripts say the connection is lost and quit with
# 1, which the server passes on; no outcome, no sanitizer report. The sample account logs in and
# stays out of the log.
# usage: sample_garbage_run.sh <chess-sample-server> <chess-client>
server=$1 client=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
"$server" --misbehave garbage --connections 3 --time-limit 60 -- "$client" --seconds 45 --writable "$tmp/w" >"$tmp/log" 2>&1
code=$?
fail() { cat "$tmp/log"; echo "FAIL: $*"; exit 1; }
[ $code -eq 1 ] || fail "exit code $code, not the scripts' 1"
grep -qE "Sanitizer|runtime error:" "$tmp/log" && fail "a sanitizer report"
for line in "chess-sample-server: login with the sample account" "登录成功 : " "OnConnected" "OnClosed" "登出了！！！" \
            "chess-client: stopped"; do
  grep -qF "$line" "$tmp/log" || fail "no line with \"$line\""
done
grep -q "sample: replay outcome" "$tmp/log" && fail "an outcome after the protocol error"
# Each served connection ends in the protocol error and is reconnected; the close is final.
[ "$(grep -cF "OnReconnecting</color>(Communication protocol is destroyed)" "$tmp/log")" -eq 3 ] ||
  fail "not three reconnections after the protocol error"
[ "$(grep -cF "OnReconnected" "$tmp/log")" -eq 2 ] || fail "not two completed reconnections"
last_error=$(grep -nF "Communication protocol is destroyed" "$tmp/log" | tail -n 1 | cut -d: -f1)
lost=$(grep -n "^sample: connection lost" "$tmp/log" | head -n 1 | cut -d: -f1)
[ -n "$lost" ] && [ "$lost" -gt "$last_error" ] || fail "no \"sample: connection lost\" after the last protocol error"
# Neither the account nor its password in the client's lines (file paths aside).
grep -v '^chess-sample-server: ' "$tmp/log" | sed -E 's/^sample: //; s#(^|[ :])/[^/ ,][^ ,]*#\1#g' |
  grep -iwq -e sample -e password && fail "the account or its password in the log"
echo "the protocol error ended the run"
