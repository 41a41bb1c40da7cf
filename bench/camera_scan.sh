#!/usr/bin/env bash
# A cold scan of 2,000 camera-size files against the decoders' own floor, in one run:
#  - the folder: 1,461 JPEG photographs of 1 to 12 megapixels at quality 82 to 95 (some upright),
#    139 16-bit PNGs of up to 2 megapixels, and 400 planted duplicates among them: 200 copies of
#    the bytes and 200 edited copies (brightened, or reduced, or saved again at another quality);
#  - the floor: libjpeg's 1/8-scale decoding of every JPEG and libpng's decoding of every PNG,
#    one file after the other in one process (decode_bench --floor), halved for two cores;
#  - tessimar-scan --no-cache --jobs 2 --profile: its time against that half, and where it went;
#  - jobs 0 and 1 too: their times, and whether the three CSVs are the same bytes.
# Usage: bench/camera_scan.sh [make]   (make: only make the folder)
# The folder is made once (imagemagick, in a few minutes a core) in $TESSIMAR_BENCH_CAMERA
# (default ${TMPDIR:-/tmp}/tessimar-camera) and reused; it is the same folder at every making.
# Needs a build in build/ (or $TESSIMAR_BUILD) with tessimar-scan and decode_bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TESSIMAR_BUILD:-$root/build}"
scan="$build/tools/scan/tessimar-scan"
photos="${TESSIMAR_BENCH_CAMERA:-${TMPDIR:-/tmp}/tessimar-camera}"
command -v convert >/dev/null || { echo "needs imagemagick's convert" >&2; exit 1; }

# Each photograph is its own small plasma fractal, enlarged and given grain, so that contents
# differ as in a collection and the JPEGs hold as many bits a pixel as a camera's.
make_photos() {
  seq 0 1460 | xargs -P "$(nproc)" -I{} sh -c '
    i={}; out=$(printf "%s/IMG_%04d.jpg" "$1" "$i")
    [ -s "$out" ] && exit 0
    mp=$((1 + i * 7 % 12))
    w=$(awk -v mp="$mp" "BEGIN { printf \"%d\", sqrt(mp * 1e6 * 4 / 3) }"); h=$((w * 3 / 4))
    [ $((i % 5)) -eq 0 ] && { t=$w; w=$h; h=$t; }
    convert -size 400x300 -seed "$i" plasma:fractal -blur 0x2 -resize "${w}x${h}!" -seed "$i" \
      -attenuate 0.4 +noise Gaussian -quality $((82 + i % 14)) "jpg:$out.part" && mv "$out.part" "$out"' _ "$1"
  seq 0 138 | xargs -P "$(nproc)" -I{} sh -c '
    i={}; out=$(printf "%s/SCAN_%04d.png" "$1" "$i")
    [ -s "$out" ] && exit 0
    w=$((800 + i * 13 % 900)); h=$((w * 3 / 4))
    convert -size 400x300 -seed $((5000 + i)) plasma:fractal -blur 0x2 -resize "${w}x${h}!" -depth 16 \
      "png:$out.part" && mv "$out.part" "$out"' _ "$1"
}

# Duplicates of photographs spread over the folder: even ones the same bytes, odd ones edited.
make_duplicates() {
  seq 0 399 | xargs -P "$(nproc)" -I{} sh -c '
    d={}; out=$(printf "%s/DSC_%04d.jpg" "$1" "$d")
    [ -s "$out" ] && exit 0
    source=$(printf "%s/IMG_%04d.jpg" "$1" $((d * 37 % 1461)))
    case $((d % 6)) in
      0|2|4) cp "$source" "$out.part" ;;
      1) convert "$source" -modulate 106 -quality 90 "jpg:$out.part" ;;
      3) convert "$source" -resize 80% -quality 88 "jpg:$out.part" ;;
      5) convert "$source" -quality 75 "jpg:$out.part" ;;
    esac && mv "$out.part" "$out"' _ "$1"
}

have=$( { find "$photos" -maxdepth 1 -type f -name '[IDS]*_*.*' 2>/dev/null || true; } | wc -l)
if [ "$have" -lt 2000 ]; then
  echo "making $((2000 - have)) files in $photos ..."
  mkdir -p "$photos"
  make_photos "$photos"
  make_duplicates "$photos"
fi
[ "${1:-}" = make ] && exit 0
[ -x "$scan" ] || { echo "no $scan: build it first (scripts/build build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$photos"/* >/dev/null  # every run reads from memory, the floor as the scans

echo "2,000 files in $photos ($(du -sh "$photos" | cut -f1)); $(nproc) cores;$(uptime | sed 's/.*,\( *load\)/\1/')"
floor=$("$build/bench/decode_bench" --floor "$photos" | tee /dev/stderr | awk '/^floor/ { print $2 }')

# Wall-clock seconds of one scan, its CSV kept as csv.N, its standard error as err.N.
timed() {
  local jobs=$1 start end
  shift
  start=$(date +%s%N)
  "$scan" --no-cache --no-subfolders --types jpg,png --jobs "$jobs" "$@" "$photos" >"$work/csv.$jobs" 2>"$work/err.$jobs"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }'
}

two=$(timed 2 --profile)
one=$(timed 1)
none=$(timed 0)
cat "$work/err.2"
cmp -s "$work/csv.2" "$work/csv.1" && cmp -s "$work/csv.2" "$work/csv.0" && same=yes || same=NO
awk -v floor="$floor" -v two="$two" -v one="$one" -v none="$none" 'BEGIN {
  printf "jobs 2: %.2f s = %.2f times the floor over two cores (%.2f s; target 1.10 or less)\n", two, two / (floor / 2), floor / 2
  printf "jobs 1: %.2f s, jobs 0: %.2f s (%.2f times the floor on one core)\n", one, none, none / floor }'
echo "same CSV bytes, jobs 0 / 1 / 2: $same ($(($(wc -l <"$work/csv.2") - 1)) pairs); after:$(uptime | sed 's/.*,\( *load\)/\1/')"
[ "$same" = yes ]
