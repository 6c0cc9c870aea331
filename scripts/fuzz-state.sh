#!/usr/bin/env bash
# Fuzzes the plug-in's state loading (setStateInformation) with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer, with JUCE's assertions fatal, in one process.
#
#   scripts/fuzz-state.sh [SECONDS] [more libFuzzer flags]     (default: 600 seconds)
#
# The corpus grows in build/debug/tests/fuzz/corpus. A finding is written next to it as
# crash-*, oom-*, leak-* or timeout-*; replay it with
#   build/debug/tests/fuzz/ZelMulvoStateFuzzer build/debug/tests/fuzz/crash-...
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

seconds="${1:-600}"
[ $# -gt 0 ] && shift

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-test-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"
configure_preset debug
build_preset debug "ZelMulvoStateSeeds ZelMulvoStateFuzzer"

fuzz="$(tree_dir debug)/tests/fuzz"
"$fuzz/ZelMulvoStateSeeds" "$fuzz/seeds"
mkdir -p "$fuzz/corpus"

say "fuzzing the state loader for $seconds s"
exec "$fuzz/ZelMulvoStateFuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -dict="$ZEL_ROOT/tests/fuzz/state.dict" -artifact_prefix="$fuzz/" -print_final_stats=1 "$@" \
    "$fuzz/corpus" "$fuzz/seeds"
