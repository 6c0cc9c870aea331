#!/usr/bin/env bash
# The long lifetime stress: every host without a message loop of its own (lv2apply, ffmpeg and
# GStreamer with the LV2 bundle, mulvo-host with the VST3) makes, runs and destroys RUNS instances
# (300 by default), two at a time, under AddressSanitizer + UndefinedBehaviorSanitizer (the Debug
# tree), while two compiles keep both cores busy. Under ThreadSanitizer, whose runtime cannot be
# preloaded into a host not built with it, mulvo-host does the same with the VST3, and our own
# lilv host makes and destroys RUNS LV2 instances in process. The test command runs the same
# twenty times a host. Any failed run or sanitizer report fails it.
#     scripts/lifetime-stress.sh [RUNS]
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

runs="${1:-300}"

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-test-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"

debug_tree="$(tree_dir debug)"
tsan_tree="$(tree_dir tsan)"
hosted_targets="ZelMulvo_VST3 ZelMulvo_LV2 mulvo-host"
configure_preset debug
build_preset debug "$hosted_targets"
configure_preset tsan
build_preset tsan "$hosted_targets ZelMulvoLv2Tests"

# The load: compiles of JUCE's largest module, one per core, again and again until the end. Each
# loop runs in a process group of its own, so that ending the group ends the compile under way too.
juce_dir="$(sed -n 's/^ZEL_JUCE_DIR:PATH=//p' "$debug_tree/CMakeCache.txt")"
load_groups=()
trap 'for group in "${load_groups[@]}"; do kill -- "-$group" 2> /dev/null || true; done' EXIT
for _ in $(seq "$(nproc)"); do
    setsid bash -c 'while true; do
        c++ -std=c++17 -O2 -w -DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -I"$1/modules" \
            -c "$1/modules/juce_gui_basics/juce_gui_basics.cpp" -o /dev/null 2> /dev/null || true
    done' load "$juce_dir" &
    load_groups+=($!)
done

# The bundles of one tree, and the host that comes with it.
artefacts_of() {
    dirname "$(find "$1/ZelMulvo_artefacts" -mindepth 2 -maxdepth 2 -type d -name VST3 | head -n 1)"
}

stress_vst3() {
    local tree="$1"
    bash "$ZEL_ROOT/tests/host/lifetime-stress.sh" mulvo-host "$runs" "$tree/tools/mulvo-host/mulvo-host" \
        "$(artefacts_of "$tree")/VST3/ZEL MULVO.vst3"
}

# The hosts not built with AddressSanitizer get its runtime preloaded, the one the tree found.
asan_runtime="$(sed -n 's/^ZEL_ASAN_RUNTIME:INTERNAL=//p' "$debug_tree/CMakeCache.txt")"
[ -n "$asan_runtime" ] || die "the debug tree names no AddressSanitizer runtime"

failed=0
say "AddressSanitizer and UndefinedBehaviorSanitizer: $runs instances a host"
stress_vst3 "$debug_tree" || failed=1
for host in lv2apply ffmpeg gstreamer; do
    ZEL_LV2_HOST_PRELOAD="$asan_runtime" ZEL_LV2_HOST_ASAN_OPTIONS=detect_leaks=0 \
        bash "$ZEL_ROOT/tests/host/lifetime-stress.sh" "$host" "$runs" "$debug_tree/tools/mulvo-host/mulvo-host" \
            "$(artefacts_of "$debug_tree")/LV2/ZEL MULVO.lv2" urn:zel-audio:mulvo || failed=1
done

say "ThreadSanitizer: $runs instances through mulvo-host, and as many LV2 instances through lilv"
stress_vst3 "$tsan_tree" || failed=1
# The in-process test makes 48 instances a round.
"$tsan_tree/tests/lv2/ZelMulvoLv2Tests" --gtest_filter='Lv2Hosts.InstancesMade*' \
    --gtest_repeat=$(((runs + 47) / 48)) || failed=1
exit "$failed"
