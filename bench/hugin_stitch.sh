#!/bin/bash
# Hugin's command-line chain (pto_gen, cpfind, autooptimiser, pano_modify, nona, enblend) on the
# tiles stitch_bench stitches, written to /dev/shm: wall time and the worst tile placement against
# the offsets the tiles were cut at, beside our stitcher's in the same run. The tiles are flat, so
# Hugin sees them as views of a very narrow lens (1 degree), where turning is moving.
#   bench/hugin_stitch.sh [build-dir]        (needs Debian's hugin-tools and enblend)
#   STITCH_TILES="6 12" bench/hugin_stitch.sh  (some grids only)
set -euo pipefail
build=${1:-build}
bench=$build/bin/stitch_bench
for tool in pto_gen cpfind pto_var autooptimiser pano_modify nona enblend; do
    command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install hugin-tools enblend" >&2; exit 1; }
done
[ -x "$bench" ] || { echo "missing $bench: build the stitch_bench target" >&2; exit 1; }
work=$(mktemp -d /dev/shm/hugin-stitch.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bench" --write-tiles "$work"

hugin() {
    local d=$1 p=$1/project.pto
    pto_gen -f 1 -p 0 -o "$p" "$d"/tile-*.tif
    cpfind --multirow -o "$p" "$p"
    # Every tile's position is free but the first's, which anchors the panorama.
    pto_var --opt 'y,p,r,!y0,!p0,!r0' -o "$p" "$p"
    autooptimiser -p -o "$p" "$p"
    autooptimiser -n -o "$p" "$p"
    pano_modify --projection=0 --fov=AUTO --canvas=AUTO -o "$p" "$p"
    nona -m TIFF_m -o "$d/remapped-" "$p"
    enblend -o "$d/panorama.tif" "$d"/remapped-*.tif
}

ours=$("$bench" --benchmark_filter=BM_OurStitch --benchmark_repetitions=1 --benchmark_color=false 2>/dev/null | sed "s/\x1b\[[0-9;]*m//g")
printf '%-8s %12s %12s %12s %12s\n' tiles 'Hugin s' 'Hugin px' 'ours s' 'ours px'
for n in ${STITCH_TILES:-6 12 24}; do
    start=$(date +%s.%N)
    hugin "$work/$n" >"$work/$n/log.txt" 2>&1 || { echo "Hugin failed on $n tiles: $work/$n/log.txt" >&2; tail "$work/$n/log.txt" >&2; }
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    error=$("$bench" --score "$n" "$work/$n/panorama.tif" 2>/dev/null || echo nan)
    our_ms=$(echo "$ours" | awk -v n="BM_OurStitch/$n/" 'index($1, n) == 1 { print $2; exit }')
    our_px=$(echo "$ours" | awk -v n="$n tiles, worst placement" 'index($0, n) == 1 { print $5; exit }')
    printf '%-8s %12.2f %12s %12.2f %12s\n' "$n" "$seconds" "$error" "$(echo "$our_ms / 1000" | bc -l)" "$our_px"
done
