#!/bin/sh
# scripts/run from outside, in a copy of the tree whose installer, cmake and sample server are
# stand-ins that record what they were given: the purpose it installs for, the build jobs, the
# client's arguments (paths resolved from the caller's folder, the default run length) and the
# exit code passed on.
# usage: run_script.sh <scripts/run>
run=$1
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; cat "$tmp/args" 2>/dev/null; exit 1; }

repo=$tmp/repo
mkdir -p "$repo/scripts" "$repo/build/default/tools" "$tmp/bin" "$tmp/here"
cp "$run" "$repo/scripts/run"
printf '#!/bin/sh\necho "$@" >"%s/purpose"\n' "$tmp" >"$repo/scripts/install-deps"
printf '#!/bin/sh\ncase "$*" in *--build*) echo "$@" >"%s/build";; esac\n' "$tmp" >"$tmp/bin/cmake"
printf '#!/bin/sh\npwd >"%s/cwd"\nfor a in "$@"; do echo "$a"; done >"%s/args"\nexit ${SERVER_CODE:-0}\n' \
  "$tmp" "$tmp" >"$repo/build/default/tools/chess-sample-server"
chmod +x "$tmp/bin/cmake" "$repo/build/default/tools/chess-sample-server"

# run ARGS...: scripts/run started in $tmp/here; its exit code in $code.
run() {
  (cd "$tmp/here" && PATH="$tmp/bin:$PATH" bash "$repo/scripts/run" "$@") >"$tmp/out" 2>&1
  code=$?
}
# args LINES...: the client got exactly these arguments, one a line.
args() {
  printf '%s\n' -- build/default/src/app/chess-client "$@" >"$tmp/want"
  cmp -s "$tmp/want" "$tmp/args" || { echo "want:"; cat "$tmp/want"; fail "arguments differ"; }
}

here=$tmp/here
run --install content --writable=w/data --allow-plain-http
[ $code -eq 0 ] || fail "exit $code"
args --install "$here/content" --writable="$here/w/data" --allow-plain-http --seconds 30
[ "$(cat "$tmp/purpose")" = run ] || fail "installs for \"$(cat "$tmp/purpose")\", not run"
[ "$(cat "$tmp/cwd")" = "$repo" ] || fail "the server does not start in the tree"

run --install /abs/content --writable "$here/w"
args --install /abs/content --writable "$here/w" --seconds 30

for length in "--frames 90" "--seconds 5" "--seconds=5" "--frames=2"; do
  run $length
  args $length
done

export JOBS=3
run
unset JOBS
grep -q -- "-j 3" "$tmp/build" || fail "JOBS=3 gave: $(cat "$tmp/build")"

export SERVER_CODE=7
run
unset SERVER_CODE
[ $code -eq 7 ] || fail "the server's exit code 7 came out as $code"

run --install
[ $code -eq 2 ] || fail "--install without a folder: exit $code"
echo "all cases passed"
