#!/bin/sh
# The run command's round, black-box, twice with one writable folder: the built server runs the
# built client. The first run downloads the script patch, extracts it, records its version and
# restarts the scripts, which then play; the second finds the version current and downloads
# nothing. Each run: exit code 0, the connection logger's lines, the scripts' milestones exactly
# and in their order, the client's last line and no error or warning line; the sample account
# logs in and stays out of the log. The focused board's line counts what its views showed: each
# of its numbers is above 0.
# usage: sample_round_run.sh <chess-sample-server> <chess-client>
server=$1 client=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { cat "$tmp/log"; echo "FAIL: $*"; exit 1; }

round='sample: panel login opened
sample: verified uid=10001
sample: entered space map=12
sample: panel hud opened
sample: round 1 pairings 4
sample: board view 0 up, 2 pieces on their cells
sample: board 0 shown: N casts, N hits, N deaths, N sounds
sample: board 0 result 1
sample: board 2 result 2
sample: board 4 result 1
sample: board 6 result 2
sample: replay outcome 4 fights, 2 won by the defender
sample: panel result opened
sample: done'

play() {  # the expected milestones
  "$server" --time-limit 60 -- "$client" --seconds 45 --writable "$tmp/w" >"$tmp/log" 2>&1
  code=$?
  [ $code -eq 0 ] || fail "exit code $code"
  for line in "chess-sample-server: login with the sample account" "登录成功 : " "OnConnected" "chess-client: stopped"; do
    grep -qF "$line" "$tmp/log" || fail "no line with \"$line\""
  done
  grep -E '^\[(error|warning)\]' "$tmp/log" && fail "an error or warning line: the sample content is incomplete"
  shown='sample: board 0 shown: [1-9][0-9]* casts, [1-9][0-9]* hits, [1-9][0-9]* deaths, [1-9][0-9]* sounds'
  [ "$(grep -cx "$shown" "$tmp/log")" -eq 1 ] || fail "no board line with casts, hits, deaths and sounds above 0"
  grep '^sample: ' "$tmp/log" | sed "s/^$shown\$/sample: board 0 shown: N casts, N hits, N deaths, N sounds/" >"$tmp/milestones"
  [ "$(cat "$tmp/milestones")" = "$1" ] ||
    { printf '%s\n' "$1" | diff - "$tmp/milestones"; fail "milestones missing, extra or out of order"; }
  # Neither the account nor its password in the client's lines (file paths aside).
  grep -v '^chess-sample-server: ' "$tmp/log" | sed -E 's/^sample: //; s#(^|[ :])/[^/ ,][^ ,]*#\1#g' |
    grep -iwq -e sample -e password && fail "the account or its password in the log"
}

play "sample: scripts started
sample: scripts started
sample: patch 2.0.1 applied, scripts restarted
$round"
[ "$(grep -c 'chess-sample-server: patch: sent the patch archive of 2.0.1' "$tmp/log")" -eq 1 ] ||
  fail "the patch archive was not downloaded once"
[ -f "$tmp/w/Patch/lua/lua.ab" ] || fail "no patched script archive in the writable folder"

play "sample: scripts started
sample: patch 2.0.1 current
$round"
grep -qF 'chess-sample-server: patch: sent the version file' "$tmp/log" || fail "the version was not checked"
grep -qF 'chess-sample-server: patch: sent the patch archive' "$tmp/log" && fail "the second run downloaded the patch"
echo "the round played, patched, then with the patch current"
