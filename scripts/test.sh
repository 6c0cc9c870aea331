#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs every test; exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-test-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"

validator="$(bash "$ZEL_ROOT/scripts/fetch-validator.sh")"
configure_and_build "$ZEL_BUILD" -DCMAKE_BUILD_TYPE=Release -DZEL_VST3_VALIDATOR="$validator"

say "running the tests"
ctest --test-dir "$ZEL_BUILD" --output-on-failure -j"$(nproc)"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, with a short run of
# the state fuzzer.
source "$ZEL_ROOT/scripts/lib/sanitize-build.sh"
build_sanitized
say "running the tests under the sanitizers"
ctest --test-dir "$ZEL_SANITIZE_BUILD" --output-on-failure -j"$(nproc)"

# The thread storm under ThreadSanitizer: every target, JUCE's modules too, built with clang and
# -fsanitize=thread; only the storm is built and run. Any report fails it.
say "building the thread storm under ThreadSanitizer"
configure_and_build_targets "$ZEL_BUILD-tsan" ZelMulvoStressTests -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEL_SANITIZERS=thread \
    -DZEL_INSTALL_PLUGIN=OFF -DZEL_WARNINGS_AS_ERRORS=OFF
say "running the thread storm under ThreadSanitizer"
ctest --test-dir "$ZEL_BUILD-tsan" -L stress --output-on-failure

# The whole suite as a Debug build: JUCE's assertions live, and fatal (ZEL_FATAL_ASSERTIONS).
say "building the Debug suite"
configure_and_build "$ZEL_BUILD-debug" -DCMAKE_BUILD_TYPE=Debug -DZEL_FATAL_ASSERTIONS=ON \
    -DZEL_INSTALL_PLUGIN=OFF -DZEL_VST3_VALIDATOR="$validator"
say "running the Debug suite"
ctest --test-dir "$ZEL_BUILD-debug" --output-on-failure -j"$(nproc)"
