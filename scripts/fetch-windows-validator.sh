#!/usr/bin/env bash
# Builds Steinberg's VST3 `validator` for Windows x64 with MinGW-w64, from the same vst3sdk
# tarballs scripts/fetch-validator.sh fetches. Prints the path of validator.exe; cached after the
# first run.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

linux_validator="$(bash "$ZEL_ROOT/scripts/fetch-validator.sh")"
sdk="${linux_validator%/build/bin/Release/validator}"
build="$sdk/build-mingw-w64"
validator="$build/bin/Release/validator.exe"

if [ ! -f "$validator" ]; then
    say "building Steinberg's validator for Windows"
    cmake -S "$sdk" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ZEL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
        -DCMAKE_PROJECT_INCLUDE="$ZEL_ROOT/cmake/toolchains/vst3sdk-platform-after-project.cmake" \
        -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF \
        -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ADD_VST3_UTILITIES=OFF \
        -DSMTG_RUN_VST_VALIDATOR=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF >&2
    nice -n 10 cmake --build "$build" --target validator -j"$(nproc)" >&2
fi
echo "$validator"
