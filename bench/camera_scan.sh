#!/usr/bin/env bash
# A cold scan of 2,000 camera-size files against the decoders' own floor, in one run:
#  - the folder (made by camera_folder): 1,461 JPEG photographs of 1 to 12 megapixels at quality
#    82 to 95 (some upright), 139 16-bit PNGs of up to 2 megapixels, and 400 planted duplicates:
#    200 copies of the bytes and 200 edited copies (brightened, reduced, or saved at quality 75);
#  - the floor: libjpeg's 1/8-scale decoding of every JPEG and libpng's decoding of every PNG,
#    one file after the other in one process (decode_bench --floor), halved for two cores;
#  - tessimar-scan --no-cache --jobs 2 --profile, twice: the better time against that half, and
#    where it went (each thread's wall time, by stage, summed);
#  - jobs 0 and 1 too: their times, and whether the three CSVs are the same bytes.
# Usage: bench/camera_scan.sh [make]   (make: only make the folder)
# The folder (5 GB) is made once, in about five minutes, in $TESSIMAR_BENCH_CAMERA (default
# ${TMPDIR:-/tmp}/tessimar-camera) and reused; it is the same folder at every making. Needs a
# build in build/ (or $TESSIMAR_BUILD) with tessimar-scan, decode_bench and camera_folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TESSIMAR_BUILD:-$root/build}"
scan="$build/tools/scan/tessimar-scan"
photos="${TESSIMAR_BENCH_CAMERA:-${TMPDIR:-/tmp}/tessimar-camera}"
[ -x "$build/bench/camera_folder" ] || { echo "no $build/bench/camera_folder: build it first (scripts/build build)" >&2; exit 1; }
"$build/bench/camera_folder" "$photos"
[ "${1:-}" = make ] && exit 0
[ -x "$scan" ] || { echo "no $scan: build it first (scripts/build build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every run should read from memory, the floor as the scans: this tells how much of the folder
# the system keeps cached (fincore, where util-linux has it).
cached() {
  command -v fincore >/dev/null || { echo "unknown"; return; }
  fincore -b -n -o RES "$photos"/* | awk -v all="$(du -sb "$photos" | cut -f1)" '{ res += $1 } END { printf "%.0f %%", 100 * res / all }'
}
cat "$photos"/* >/dev/null

echo "2,000 files in $photos ($(du -sh "$photos" | cut -f1), $(cached) in memory); $(nproc) cores;$(uptime | sed 's/.*,\( *load\)/\1/')"
floor_lines=$("$build/bench/decode_bench" --floor "$photos")
echo "$floor_lines"
floor=$(awk '/^floor/ { print $2 }' <<<"$floor_lines")

# Wall-clock seconds of one scan, its CSV kept as csv.N, its standard error as err.N.
timed() {
  local jobs=$1 start end
  shift
  start=$(date +%s%N)
  "$scan" --no-cache --no-subfolders --types jpg,png --jobs "$jobs" "$@" "$photos" >"$work/csv.$jobs" 2>"$work/err.$jobs"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }'
}

# jobs 2 twice, the better counting, as the floor takes each file's better of two runs.
first=$(timed 2 --profile)
two=$first
cp "$work/err.2" "$work/profile"
again=$(timed 2 --profile)
awk -v a="$two" -v b="$again" 'BEGIN { exit !(b < a) }' && { two=$again; cp "$work/err.2" "$work/profile"; }
one=$(timed 1)
none=$(timed 0)
cat "$work/profile"
cmp -s "$work/csv.2" "$work/csv.1" && cmp -s "$work/csv.2" "$work/csv.0" && same=yes || same=NO
awk -v floor="$floor" -v two="$two" -v first="$first" -v again="$again" -v one="$one" -v none="$none" 'BEGIN {
  printf "jobs 2: %.2f s = %.2f times the floor over two cores (%.2f s; target 1.10 or less)\n", two, two / (floor / 2), floor / 2
  printf "  (the better of %.2f s and %.2f s)\n", first, again
  printf "jobs 1: %.2f s, jobs 0: %.2f s (%.2f times the floor on one core)\n", one, none, none / floor }'
echo "same CSV bytes, jobs 0 / 1 / 2: $same ($((($(wc -l <"$work/csv.2") - 1) / 2)) pairs); $(cached) in memory after;$(uptime | sed 's/.*,\( *load\)/\1/')"
[ "$same" = yes ]
