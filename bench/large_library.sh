#!/usr/bin/env bash
# Prints what a library of many pictures costs, each at two sizes so that growth shows:
#  - `tessimar-scan --list` of 250,000 and 1,000,000 files (sparse files of 1000 bytes, 1000 to a
#    folder): peak resident memory and time (targets at a million: 400 MB, and linear);
#  - a cold scan of 25,000 and 100,000 small photographs (tiles of 96 x 72 cut from plasma
#    fractals, so that their signatures spread as photographs' do): peak memory and time
#    (target at 100,000: 120 MB);
#  - the matching pass over 250,000 and 1,000,000 synthetic signatures with the index, in
#    processor time (target at a million: 10 minutes), its pairs checked on 200 sampled
#    pictures against comparing with every earlier picture.
# Usage: bench/large_library.sh [list|scan|matching]...   (all three by default)
# The files are made once in $TESSIMAR_BENCH_LIBRARY (default ${TMPDIR:-/tmp}/tessimar-library)
# and reused by later runs. Needs a build in build/ (or $TESSIMAR_BUILD) with tessimar-scan and
# matching_bench, python3, imagemagick's convert, GNU time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TESSIMAR_BUILD:-$root/build}"
scan="$build/tools/scan/tessimar-scan"
library="${TESSIMAR_BENCH_LIBRARY:-${TMPDIR:-/tmp}/tessimar-library}"
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(list scan matching)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%M %e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  read -r kb seconds user system <"$work/time"
  awk -v l="$label" -v kb="$kb" -v s="$seconds" -v u="$user" -v y="$system" \
    'BEGIN { printf "  %-44s peak %7.1f MB   %7.2f s wall   %7.2f s user   %6.2f s system\n", l, kb / 1024, s, u, y }'
}

# count files of 1000 bytes that hold no data block, 1000 to a folder.
make_listing() {  # folder, count
  [ -d "$1" ] && return
  python3 - "$1.part" "$2" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    sub = os.path.join(folder, f"{i // 1000:04d}")
    if i % 1000 == 0:
        os.makedirs(sub, exist_ok=True)
    path = os.path.join(sub, f"IMG_{i:07d}.jpg")
    open(path, "wb").close()
    os.truncate(path, 1000)
PY
  mv "$1.part" "$1"
}

# count tiles, 625 from each plasma fractal of 2400 x 1800, in folders of 625.
make_tiles() {  # folder, count
  [ -d "$1" ] && return
  mkdir -p "$1.part"
  seq 0 $((($2 + 624) / 625 - 1)) | xargs -P "$(nproc)" -I{} sh -c '
    mkdir -p "$1/{}" && convert -size 2400x1800 -seed {} plasma:fractal -crop 96x72 +repage -quality 85 "$1/{}/%03d.jpg"' \
    _ "$1.part"
  mv "$1.part" "$1"
}

for part in "${parts[@]}"; do
  case $part in
    list)
      echo "tessimar-scan --list:"
      for count in 250000 1000000; do
        make_listing "$library/listing-$count" "$count"
        measure "$count files" "$scan" --list "$library/listing-$count"
      done
      ;;
    scan)
      echo "tessimar-scan --no-cache --jobs 2, small photographs:"
      for count in 25000 100000; do
        make_tiles "$library/tiles-$count" "$count"
        measure "$count pictures" "$scan" --no-cache --jobs 2 --min-width 5 --min-height 5 "$library/tiles-$count"
      done
      ;;
    matching)
      echo "matching pass with the index, synthetic signatures (processor time):"
      "$build/bench/matching_bench" --index-only --sizes 250000,1000000 | sed -n '/synthetic photographs/,/look-alikes/p' |
        sed '$d'
      ;;
    *)
      echo "usage: bench/large_library.sh [list|scan|matching]..." >&2
      exit 2
      ;;
  esac
done
