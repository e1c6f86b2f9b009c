#!/bin/sh
# chess-client from outside: exit codes and the lines of usage errors, bad content folders and a
# script's quit, and an installed client that finds its content from anywhere.
# usage: client_cli.sh <chess-client> <quit-content folder> [<cmake> <build folder>]
client=$1 quit=$2 cmake=$3 build=$4
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; cat "$tmp/out"; exit 1; }

# expect CODE TEXT ARGS...: exits with CODE and prints TEXT (a fixed string; "" for any).
expect() {
  code=$1 text=$2
  shift 2
  env $vars "$client" "$@" >"$tmp/out" 2>&1
  got=$?
  [ $got -eq "$code" ] || fail "$*: exit $got, not $code"
  [ -z "$text" ] || grep -qF -- "$text" "$tmp/out" || fail "$*: no line \"$text\""
}

w="--writable $tmp/w"
vars=
expect 0 "CHESS_SAMPLE_LOGIN_URL" --help
expect 0 "--allow-plain-http" --help
expect 0 "--trust-cert" --help
expect 0 "~/.local/share/chess-client" --help
expect 0 "chess-client 1." --version

# Usage errors exit 2 and name the option, the range and what is wrong.
expect 2 '--seconds: "abc" is not a number (seconds from 0 to 86400)' --seconds abc $w
expect 2 '--seconds: 86401 is out of range (seconds from 0 to 86400)' --seconds 86401 $w
expect 2 '--seconds: -1 is out of range' --seconds -1 $w
expect 2 '"nan" is not a number' --seconds nan $w
expect 2 '--frames: 1.5 is not a whole number' --frames 1.5 $w
expect 2 '--frames: 2592001 is out of range (frames from 0 to 2592000)' --frames 2592001 $w
expect 2 "--bogus" --bogus $w
expect 2 "extra" --frames 1 extra $w
expect 2 "--frames" --seconds 1 --frames 1 $w
expect 2 "--seconds" --seconds
expect 2 "--trust-cert: File does not exist: $tmp/none.pem" --trust-cert "$tmp/none.pem" $w

# A content folder that cannot be played exits 1 after its line, before anything starts.
mkdir "$tmp/empty"
expect 1 "[error] chess-client: the install folder \"$tmp/empty\" holds no content to play" --install "$tmp/empty" $w
grep -q "chess-client: started" "$tmp/out" && fail "the client started on an empty folder"
expect 1 "the install folder \"$tmp/none\" does not exist" --install "$tmp/none" $w
expect 1 "the install folder \"\" does not exist" --install "" $w
: >"$tmp/file"
expect 1 "is not a folder" --install "$tmp/file" $w

# A script's quit: its code becomes the exit status; without one, 0.
vars=QUIT_CODE=3; expect 3 "(quit requested)" --install "$quit" --frames 30 $w
vars=QUIT_CODE=255; expect 255 "" --install "$quit" --frames 30 $w
vars=; expect 0 "(quit requested)" --install "$quit" --frames 30 $w
vars=QUIT_CODE=256; expect 0 "the exit code must be 0 to 255" --install "$quit" --frames 5 $w
vars=
grep -q "(frames are over)" "$tmp/out" || fail "a refused code quit the client"

# Installed: runs from any folder on the content under the prefix.
if [ -n "$build" ]; then
  prefix=$tmp/prefix
  "$cmake" --install "$build" --prefix "$prefix" >"$tmp/out" 2>&1 || fail "cmake --install failed"
  for f in bin/chess-client bin/chess-sample-server bin/chess-pack share/chess-client/lua/lua; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
  done
  (cd / && "$prefix/bin/chess-client" --frames 3 $w) >"$tmp/out" 2>&1 || fail "the installed client failed"
  grep -qF "install folder $prefix/share/chess-client," "$tmp/out" || fail "not the installed content"
  grep -q "sample: scripts started" "$tmp/out" || fail "the installed samples did not start"
fi
echo "all cases passed"
