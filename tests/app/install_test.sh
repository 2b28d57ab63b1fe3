#!/usr/bin/env bash
# An installation into a scratch prefix: the program, its manual page, the desktop entry, the
# icons at their sizes and the AppStream metadata, each validated; the desktop entry's Exec line
# starts the installed program on an X server of its own. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
for file in bin/kestoed share/man/man1/kestoed.1 share/applications/kestoed.desktop \
    share/icons/hicolor/48x48/apps/kestoed.png share/icons/hicolor/128x128/apps/kestoed.png \
    share/icons/hicolor/scalable/apps/kestoed.svg share/metainfo/io.github.kestoeditor.kestoed.metainfo.xml; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done

desktop-file-validate "$share/applications/kestoed.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/io.github.kestoeditor.kestoed.metainfo.xml" || fail "metainfo"
grep -q '^\.SH SYNOPSIS' "$share/man/man1/kestoed.1" || fail "manual page without synopsis"
grep -q 'show the version and exit' "$share/man/man1/kestoed.1" || fail "manual page without the options"

# A PNG says its width and height in bytes 16 to 23 of its header.
for size in 48 128; do
  read -r -a dims <<<"$(od -An -tu1 -j16 -N8 "$share/icons/hicolor/${size}x${size}/apps/kestoed.png")"
  width=$(( (dims[2] << 8) | dims[3] )) height=$(( (dims[6] << 8) | dims[7] ))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "icon ${size}: ${width}x${height}"
done

# The desktop's way of starting the program, on a file.
printf 'installed\n' >"$prefix/note.txt"
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/kestoed.desktop")
command=${exec_line//%f/$prefix/note.txt}
export PATH=$prefix/bin:$PATH XDG_CONFIG_HOME=$prefix/config XDG_STATE_HOME=$prefix/state QT_QPA_PLATFORM=xcb
$command &
pid=$!
if ! timeout 30 xdotool search --sync --name '^Kesto Editor - note\.txt <' >/dev/null; then
  kill "$pid" 2>/dev/null || true
  fail "the desktop entry's command '$command' showed no window"
fi
[ "$(readlink -f "/proc/$pid/exe")" = "$(readlink -f "$prefix/bin/kestoed")" ] || fail "not the installed program"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "install: all checks passed"
