#!/usr/bin/env bash
# kestoed's command line, on an X server of its own: wrong uses are answered on the terminal
# with status 2 and no window; a name is a path whatever it looks like, and after "--" it may
# start with "-". Usage: command_line_test.sh KESTOED
set -euo pipefail
kestoed=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state QT_QPA_PLATFORM=xcb
fail() { echo "FAIL: $*" >&2; exit 1; }

refused() {  # what the message must say, then the arguments
  local want=$1 said status
  shift
  set +e
  said=$("$kestoed" "$@" 2>&1 >/dev/null)
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "kestoed $*: status $status, not 2"
  grep -qF -- "$want" <<<"$said" || fail "kestoed $*: said '$said', not '$want'"
}
refused "unknown option '--bogus'" --bogus
refused "unknown option '-x'" -x
refused "one file at a time: 'a.txt' and 'b.txt' were named" a.txt b.txt
refused "one file at a time" -- a.txt b.txt
refused "standard input cannot be edited" -

opens() {  # the window caption expected, then the arguments
  local caption=$1 pid
  shift
  (cd "$work" && exec "$kestoed" "$@") &
  pid=$!
  if ! timeout 30 xdotool search --sync --name "$caption" >/dev/null; then
    kill "$pid" 2>/dev/null || true
    fail "kestoed $*: no window '$caption'"
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
printf 'dash\n' >"$work/-dash.txt"
opens '^Kesto Editor - -dash\.txt <' -- -dash.txt
mkdir -p "$work/http:/example.com"
printf 'not an address\n' >"$work/http:/example.com/page.txt"
opens '^Kesto Editor - page\.txt <' http://example.com/page.txt
echo "command line: all cases passed"
