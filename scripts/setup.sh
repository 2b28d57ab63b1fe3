#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need on a Debian machine.
# Quick when everything is present: apt is only asked when a package is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-svg-dev help2man libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fontconfig
  xvfb xauth xdotool xclip e2fsprogs
  # tests only: the validators of the installed desktop entry and AppStream metadata
  desktop-file-utils appstream
  # test tools only: setfacl and getfacl for the access-control lists a save must keep
  acl
  # test tools only: setxkbmap switches the X server's keyboard layout for the bookmark keys
  x11-xkb-utils
  # tests only: reading the PDF pages the printer writes
  poppler-utils
  # benchmark inputs and peers only, never product dependencies
  fpc-source cmake-doc libqscintilla2-qt6-dev
  # test tools only: the fuzz targets' compiler, libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # test tools only: Pygments' Delphi lexer is the independent tokenizer the Pascal highlighter
  # is compared with, Python's own html.parser the one the HTML highlighter is compared with
  python3 python3-pygments
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
fi
