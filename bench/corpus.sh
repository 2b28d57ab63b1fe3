#!/usr/bin/env bash
# Builds benchmark and test inputs from real text on this machine, found through the package
# manager: Free Pascal sources, C and C++ headers, SQL scripts, HTML manuals, licence and manual
# prose; plus a synthetic file of a million lines. Usage: bench/corpus.sh OUTDIR. Quick when
# already built.
set -euo pipefail
export LC_ALL=C

out=${1:?usage: corpus.sh OUTDIR}
mkdir -p "$out"
# Named after what the corpus holds, so that a tree built before SQL was added is built again.
stamp="$out/.complete-with-sql"
if [ -f "$stamp" ]; then exit 0; fi

full=$((20 * 1024 * 1024))
small=$((1024 * 1024))

# Files of the installed packages matching a pattern, in a fixed order.
package_files() {
  local pattern=$1; shift
  for p in "$@"; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then dpkg -L "$p"; fi
  done | grep -E "$pattern" | sort -u | while read -r f; do
    if [ -f "$f" ] && [ ! -L "$f" ]; then echo "$f"; fi
  done | xargs -r -d '\n' grep -Il . 2>/dev/null | sort || true  # text files only
}

installed_matching() { dpkg-query -W -f='${Package}\n' "$@" 2>/dev/null || true; }

# Concatenates the listed files (repeating them if they are too few) up to size bytes, cut after
# the last whole line.
concat_to() {
  local list=$1 size=$2 target=$3
  if [ ! -s "$list" ]; then echo "corpus: no input files for $target" >&2; exit 1; fi
  (
    set +o pipefail  # the endless cat stops when head has enough
    { while true; do xargs -d '\n' cat < "$list"; done; } 2>/dev/null | head -c "$size" | sed '$d' > "$target"
  )
}

lists="$out/lists"
mkdir -p "$lists"
package_files '\.(pas|pp|inc)$' $(installed_matching 'fpc-source-*') > "$lists/pascal"
package_files '\.sql$' $(installed_matching 'postgresql-[0-9]*') > "$lists/sql"
package_files '/usr/include/.*\.(h|hpp)$' libc6-dev linux-libc-dev $(installed_matching 'libstdc++-*-dev') qt6-base-dev > "$lists/headers"
# Manuals and prose may come from any package: one listing of them all serves both.
every_package=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }')
package_files '^/usr/share/(doc/.*\.html?|common-licenses/.*|doc/.*/(README|NEWS|AUTHORS|TODO|copyright))$' $every_package > "$lists/docs"
grep -E '\.html?$' "$lists/docs" > "$lists/html" || true
grep -vE '\.html?$' "$lists/docs" > "$lists/prose" || true

for kind in pascal headers html prose; do
  case $kind in
    pascal) ext=pas ;; headers) ext=h ;; html) ext=html ;; prose) ext=txt ;;
  esac
  concat_to "$lists/$kind" "$full" "$out/$kind-20mb.$ext"
  head -c "$small" "$out/$kind-20mb.$ext" | sed '$d' > "$out/$kind-1mb.$ext"
done

# PostgreSQL's scripts come to less than a megabyte: repeated up to five.
concat_to "$lists/sql" $((5 * 1024 * 1024)) "$out/sql-5mb.sql"

# A million short lines of varied lengths.
awk 'BEGIN { for (i = 0; i < 1000000; i++) { printf "line %d:", i; for (k = 0; k < i % 13; k++) printf " word%d", k; printf "\n" } }' > "$out/million-lines.txt"

# A few hundred single real files for round trips: every nth of each kind.
: > "$out/files.txt"
for kind in pascal headers html sql; do
  n=$(wc -l < "$lists/$kind")
  step=$(( n / 100 > 0 ? n / 100 : 1 ))
  awk -v step="$step" 'NR % step == 0 && c < 100 { print; c++ }' "$lists/$kind" >> "$out/files.txt"
done

touch "$stamp"
ls -l "$out"
