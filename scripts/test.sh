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
