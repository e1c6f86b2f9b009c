#!/bin/sh
# The sample server as a wrapper: exit codes, usage, what it hands the client, the time limit, signals.
# usage: sample_server_wrapper.sh <chess-sample-server> <chess-client>
server=$1 client=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$server" -- sh -c 'exit 3' >"$tmp/out" 2>&1
[ $? -eq 3 ] || fail "the client's exit code is not passed on"

# A client that quits with 0 before the round's outcome did not play it. It gets https URLs and
# --trust-cert with the certificate alone, in a folder only its user reads.
"$server" -- sh -c 'case "$CHESS_SAMPLE_LOGIN_URL $CHESS_SAMPLE_PATCH_URL $1" in
  "https://127.0.0.1:"*"/login https://127.0.0.1:"*"/patch/ --trust-cert") ;; *) exit 9;; esac
  echo "$2" >"$0"
  [ "$(head -n 1 "$2")" = "-----BEGIN CERTIFICATE-----" ] || exit 9
  grep -q PRIVATE "$2" && exit 9
  [ "$(ls "$(dirname "$2")")" = "$(basename "$2")" ] || exit 9
  [ "$(stat -c %a "$(dirname "$2")")" = 700 ] || exit 9' "$tmp/cert-path" >"$tmp/out" 2>&1
code=$?
[ $code -ne 9 ] || { cat "$tmp/out"; fail "https URLs or the certificate to trust missing"; }
[ -e "$(cat "$tmp/cert-path")" ] && fail "the certificate outlived the server"
[ $code -eq 1 ] && grep -qF "the client ended before the round's outcome" "$tmp/out" ||
  { cat "$tmp/out"; fail "a client without the outcome: exit $code"; }
"$server" -- true >"$tmp/out" 2>&1
[ $? -eq 1 ] || fail "-- true is not a failure"

# Usage: --help explains every option and mode with its range; a wrong argument is named.
"$server" --help >"$tmp/out" 2>&1
[ $? -eq 0 ] || fail "--help does not exit 0"
for text in --misbehave close-mid-frame garbage --connections "1 to 1000000" --clients "1 to 32" --time-limit \
            "up to 86400" CHESS_SAMPLE_LOGIN_URL --trust-cert "Exit code"; do
  grep -qF -e "$text" "$tmp/out" || { cat "$tmp/out"; fail "--help does not explain $text"; }
done
usage() {  # expected text, then the arguments
  text=$1; shift
  "$server" "$@" >"$tmp/out" 2>&1
  code=$?
  [ $code -eq 2 ] && grep -qF -e "$text" "$tmp/out" || { cat "$tmp/out"; fail "$* : exit $code, no \"$text\""; }
}
usage command
usage sometimes --misbehave sometimes -- true
usage --bogus --bogus -- true
usage "not in range" --clients 0 -- true
usage "not in range" --connections 0 -- true
usage "not in range" --time-limit -1 -- true
usage --time-limit --time-limit soon -- true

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

# Twenty frames are too few for the round: the client stops in order, the server says it had no outcome.
"$server" -- "$client" --frames 20 --writable "$tmp/w" >"$tmp/out" 2>&1
code=$?
grep -q "chess-client: stopped" "$tmp/out" || code=99
[ $code -eq 1 ] || { cat "$tmp/out"; fail "the client did not run to its end under the server: $code"; }
# Without the certificate to trust, the real client refuses the server: the hot update (first) or,
# without a patch URL, the login fails with the TLS reason and the scripts quit with 1.
untrusted() {  # what the scripts print, then the variables to drop
  line=$1; shift
  "$server" -- sh -c 'i=0 n=$#; for a do i=$((i + 1)); shift; [ $i -le $((n - 2)) ] && set -- "$@" "$a"; done
    unset '"$*"'; exec "$@"' untrusted "$client" --seconds 20 --writable "$tmp/u" >"$tmp/out" 2>&1
  code=$?
  [ $code -eq 1 ] && grep -qF "$line" "$tmp/out" && grep -qF "SSL certificate problem: self-signed certificate" "$tmp/out" ||
    { cat "$tmp/out"; fail "an untrusted server ($line): exit $code"; }
  grep -qF "sample: verified" "$tmp/out" && fail "logged in to an untrusted server"
}
untrusted "sample: patch failed: download error 0"
untrusted "sample: connection lost login failed: SSL certificate problem" CHESS_SAMPLE_PATCH_URL
echo "all cases passed"
