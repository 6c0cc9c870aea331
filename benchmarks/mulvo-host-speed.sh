#!/usr/bin/env bash
# What the command-line host costs on real work: a batch of fifty one-minute 48 kHz stereo 24-bit
# recordings cleaned with --jobs 2, and analyze on a ten-minute one. Prints wall and CPU time and
# how many times faster than real time. Uses the Release tree's tool (scripts/build.sh makes it);
# run it on a quiet machine, the load average is printed first.
#
#   benchmarks/mulvo-host-speed.sh [FILES] [JOBS]     defaults: 50 files, 2 jobs
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"

files="${1:-50}"
jobs="${2:-2}"
tool="$ZEL_BUILD/tools/mulvo-host/mulvo-host"
[ -x "$tool" ] || die "no $tool: run scripts/build.sh first"

work="$(mktemp -d "${TMPDIR:-/tmp}/mulvo-host-speed.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"

say "making $files one-minute recordings and a ten-minute one in $work"
for i in $(seq -w 1 "$files"); do
    # A different mains frequency per file, so no two files are the same work.
    "$tool" generate "$work/in/take$i.wav" --seconds 60 --mains "$(( 49 + 10#$i % 3 ))" > /dev/null
done
"$tool" generate "$work/long.wav" --seconds 600 > /dev/null

# Prints "label: wall s, CPU s (user + system of every process), N× real time".
measure() {
    local label="$1" audio_seconds="$2"; shift 2
    /usr/bin/time -o "$work/time" -f '%e %U %S' "$@" > /dev/null 2>&1 || die "$label failed"
    read -r wall user system < "$work/time"
    awk -v l="$label" -v w="$wall" -v u="$user" -v s="$system" -v a="$audio_seconds" \
        'BEGIN { printf "%-44s wall %6.2f s (%5.0f× real time)   CPU %6.2f s (%5.0f× real time)\n", l, w, a / w, u + s, a / (u + s) }'
}

say "running on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
measure "batch of $files one-minute files, --jobs $jobs" "$(( files * 60 ))" \
    "$tool" render "$work"/in/*.wav --out-dir "$work/out" --jobs "$jobs"
measure "analyze, one ten-minute file" 600 "$tool" analyze "$work/long.wav"
