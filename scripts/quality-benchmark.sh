#!/usr/bin/env bash
# How well each hum remover keeps the music: generated mixes with their clean recordings (speech,
# a bass line on the hum's harmonics, drums, a 20-harmonic buzz, drifting hum, a hum-free file;
# 44.1 and 48 kHz), cleaned by the plug-in (--auto, --auto --track), by mulvo-host --subtract and
# by ffmpeg's and sox's notch filters at the true harmonics, and scored against the clean
# recordings, beside a steady hum fitted along the true track. Prints a markdown table with the
# targets met or missed, and draws the spectra.
#
#   scripts/quality-benchmark.sh [TABLE.md] [PICTURE.png]
#       defaults: build/quality/table.md, docs/subtraction-spectra.png
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-benchmark-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"

table="${1:-$ZEL_BUILD/quality/table.md}"
picture="${2:-$ZEL_ROOT/docs/subtraction-spectra.png}"

# The benchmark drives the release tree's command-line host, so it is built in that tree.
configure_preset release -DZEL_BUILD_BENCHMARKS=ON
build_preset release "mulvo-host ZelMulvo_VST3 mulvo-quality-benchmark"

work="$(mktemp -d "${TMPDIR:-/tmp}/mulvo-quality.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$table")"

say "running on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$ZEL_BUILD/benchmarks/quality/mulvo-quality-benchmark" "$ZEL_BUILD/tools/mulvo-host/mulvo-host" "$work" "$table" "$picture"
say "table in $table, picture in $picture"
