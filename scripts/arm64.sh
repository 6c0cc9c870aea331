#!/usr/bin/env bash
# Builds the plug-in for Linux on arm64 on Debian 12: cross-compiles the VST3, the LV2 and
# mulvo-host with Debian's g++-aarch64-linux-gnu into build/arm64/ (the arm64 preset), against a
# sysroot of Debian 12's arm64 packages in the cache, and packs the arm64 Debian package
# (build/arm64/package/). Installs what it needs first.
#
#   scripts/arm64.sh          build the bundles, mulvo-host and the package
#   scripts/arm64.sh --test   the same, then run the arm64 tests under qemu-user
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

# The cross-compiler (GCC 12, as the native build), qemu-user to run what the build and the tests
# run, and what packing and checking the package takes.
bash "$ZEL_ROOT/scripts/install-deps.sh" --with-packaging-tools
apt_install_missing g++-aarch64-linux-gnu qemu-user

source "$ZEL_ROOT/scripts/lib/configure.sh"
sysroot="$(bash "$ZEL_ROOT/scripts/fetch-arm64-sysroot.sh")"

run_tests=no
[ "${1:-}" = "--test" ] && run_tests=yes

test_args=()
if [ "$run_tests" = yes ]; then
    # The renders are compared with the x86-64 bundle's: build it, with the same small host and
    # mulvo-host, in the Linux Release tree, as the test command does. The LV2 schemas check the
    # Turtle the arm64 bundle wrote.
    apt_install_missing lv2-dev sordi
    configure_preset release
    build_preset release "ZelMulvo_VST3 zel-vst3-render mulvo-host"
    test_args+=(-DZEL_VST3_VALIDATOR="$(bash "$ZEL_ROOT/scripts/fetch-arm64-validator.sh" "$sysroot")"
                -DZEL_LINUX_BUILD_DIR="$ZEL_BUILD")
fi

configure_preset arm64 -DZEL_ARM64_SYSROOT="$sysroot" "${test_args[@]}"
if [ "$run_tests" = yes ]; then
    build_preset arm64
fi
bash "$ZEL_ROOT/scripts/package.sh" arm64 > /dev/null

if [ "$run_tests" = yes ]; then
    test_preset arm64
fi
