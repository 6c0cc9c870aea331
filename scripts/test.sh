#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs every test; exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-test-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"

validator="$(bash "$ZEL_ROOT/scripts/fetch-validator.sh")"

# Nothing here installs: the trees' presets leave ~/.vst3 and ~/.lv2 alone, and every test loads
# the bundles its tree built.

# 1. Release, as users get it: every test, Steinberg's validator and the real hosts included.
configure_preset release -DZEL_VST3_VALIDATOR="$validator"
build_preset release
test_preset release

# 2. The whole suite again as a Debug build with JUCE's assertions fatal, under AddressSanitizer
#    and UndefinedBehaviorSanitizer, with a short run of the state fuzzer.
configure_preset debug -DZEL_VST3_VALIDATOR="$validator"
build_preset debug
test_preset debug

# 3. Under ThreadSanitizer: the thread storm, processors made and destroyed off the message thread,
#    and LV2 instances made and destroyed through lilv while the parameter tree's timer runs (its
#    runtime cannot be preloaded into foreign hosts, as AddressSanitizer's is). Any report fails it.
configure_preset tsan
build_preset tsan
test_preset tsan-storm
test_preset tsan-lv2-lifetimes

# 4. The Windows x64 build, cross-compiled with MinGW-w64, and its tests under Wine.
bash "$ZEL_ROOT/scripts/windows.sh" --test

# 5. Linux on arm64, cross-compiled against a sysroot of Debian 12's arm64 packages, with its
#    package, and its tests under qemu-user (the processor, module and LV2 tests, the validator,
#    renders against the x86-64 bundle's, the package's contents). About 23 min of CPU time from
#    nothing, under 3 min warm (docs/DEVELOPING.md, Linux on arm64).
bash "$ZEL_ROOT/scripts/arm64.sh" --test
