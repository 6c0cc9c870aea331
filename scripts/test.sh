#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs every test; exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-test-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"
source "$ZEL_ROOT/scripts/lib/debug-build.sh"
source "$ZEL_ROOT/scripts/lib/tsan-build.sh"

validator="$(bash "$ZEL_ROOT/scripts/fetch-validator.sh")"

# 1. Release, as users get it: every test, Steinberg's validator and the real hosts included.
configure_and_build "$ZEL_BUILD" -DCMAKE_BUILD_TYPE=Release -DZEL_VST3_VALIDATOR="$validator"
say "running the tests"
ctest --test-dir "$ZEL_BUILD" --output-on-failure -j"$(nproc)"

# 2. The whole suite again as a Debug build with JUCE's assertions fatal, under AddressSanitizer
#    and UndefinedBehaviorSanitizer, with a short run of the state fuzzer.
build_debug -DZEL_VST3_VALIDATOR="$validator"
say "running the Debug suite under the sanitizers"
ctest --test-dir "$ZEL_DEBUG_BUILD" --output-on-failure -j"$(nproc)"

# 3. Under ThreadSanitizer: the thread storm, processors made and destroyed off the message thread,
#    and LV2 instances made and destroyed through lilv while the parameter tree's timer runs (its
#    runtime cannot be preloaded into foreign hosts, as AddressSanitizer's is). Any report fails it.
build_tsan_targets "ZelMulvoStressTests ZelMulvoLv2Tests"
say "running the thread storm and the instance lifetimes under ThreadSanitizer"
ctest --test-dir "$ZEL_TSAN_BUILD" -L stress --output-on-failure
ctest --test-dir "$ZEL_TSAN_BUILD" -R '^Lv2Hosts\.InstancesMade' --output-on-failure

# 4. The Windows x64 build, cross-compiled with MinGW-w64, and its tests under Wine.
bash "$ZEL_ROOT/scripts/windows.sh" --test
