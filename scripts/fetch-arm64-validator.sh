#!/usr/bin/env bash
# Builds Steinberg's VST3 `validator` for Linux arm64 with Debian's cross-compiler, from the same
# vst3sdk tarballs scripts/fetch-validator.sh fetches, against the arm64 sysroot given. Prints the
# validator's path; cached after the first run. It runs under qemu-user.
#
#   fetch-arm64-validator.sh SYSROOT
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

sysroot="$1"
linux_validator="$(bash "$ZEL_ROOT/scripts/fetch-validator.sh")"
sdk="${linux_validator%/build/bin/Release/validator}"
build="$sdk/build-aarch64-linux-gnu"
validator="$build/bin/Release/validator"

if [ ! -f "$validator" ]; then
    say "building Steinberg's validator for arm64"
    cmake -S "$sdk" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ZEL_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" \
        -DZEL_ARM64_SYSROOT="$sysroot" \
        -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF \
        -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ADD_VST3_UTILITIES=OFF \
        -DSMTG_RUN_VST_VALIDATOR=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF >&2
    nice -n 19 cmake --build "$build" --target validator -j2 >&2
fi
echo "$validator"
