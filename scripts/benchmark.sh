#!/usr/bin/env bash
# Builds the hum filter benchmarks (Release, in their own build tree, build/bench) and runs them:
# ns per stereo frame of processBlock against a juce::dsp cascade and the tightest loop we could
# write for the same bits, then the ratio table. Extra arguments go to Google Benchmark. Run it on a
# quiet machine; the load average is printed first.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh"
source "$ZEL_ROOT/scripts/lib/configure.sh"

configure_preset bench
build_preset bench

# Pinned to one core so the scheduler cannot move the run between caches mid-measurement.
pin=()
command -v taskset > /dev/null && pin=(taskset -c "$(( $(nproc) - 1 ))")

say "running on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"${pin[@]}" "$(tree_dir bench)/benchmarks/ZelMulvoBenchmarks" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true "$@"
