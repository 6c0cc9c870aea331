#!/usr/bin/env bash
# Builds the Windows x64 plug-in on Debian 12: cross-compiles `ZEL MULVO.vst3` with MinGW-w64 into
# build-windows/, with its zip and its NSIS installer. Installs what it needs first.
#
#   scripts/windows.sh          build the bundle, the zip and the installer
#   scripts/windows.sh --test   the same, then run the Windows tests under Wine (ctest -L windows)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

ZEL_WINDOWS_BUILD="${ZEL_WINDOWS_BUILD_DIR:-$ZEL_ROOT/build-windows}"

# MinGW-w64 with the posix thread model, Wine to run what the build and the tests run, NSIS for
# the installer, zlib built for MinGW, zip for the hand-install archive.
bash "$ZEL_ROOT/scripts/install-deps.sh"
apt_install_missing g++-mingw-w64-x86-64-posix wine wine64 nsis libz-mingw-w64-dev zip

source "$ZEL_ROOT/scripts/lib/configure.sh"
mingw_prefix="$(bash "$ZEL_ROOT/scripts/fetch-mingw-libraries.sh")"

run_tests=no
[ "${1:-}" = "--test" ] && run_tests=yes

test_args=()
if [ "$run_tests" = yes ]; then
    # The renders are compared with the Linux bundle's: build it (and the same small host for
    # Linux) in the Linux Release tree, as the test command does.
    apt_install_missing xvfb
    if [ -f "$ZEL_BUILD/CMakeCache.txt" ]; then
        nice -n 10 cmake --build "$ZEL_BUILD" -j"$(nproc)" --target ZelMulvo_VST3 zel-vst3-render
    else
        configure_and_build_targets "$ZEL_BUILD" "ZelMulvo_VST3 zel-vst3-render" -DCMAKE_BUILD_TYPE=Release \
            -DZEL_INSTALL_PLUGIN=OFF
    fi
    test_args+=(-DZEL_WINDOWS_VST3_VALIDATOR="$(bash "$ZEL_ROOT/scripts/fetch-windows-validator.sh")"
                -DZEL_LINUX_BUILD_DIR="$ZEL_BUILD")
fi

# Wine keeps its state in a private prefix inside the tree, never in ~/.wine; WINEDEBUG quiets its
# notes (among them that the 32-bit half is missing, which nothing here needs).
export WINEPREFIX="$ZEL_WINDOWS_BUILD/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

configure_tree "$ZEL_WINDOWS_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ZEL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DZEL_MINGW_PREFIX="$mingw_prefix" \
    -DZEL_BUILD_LV2=OFF -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_TOOLS=OFF -DZEL_INSTALL_PLUGIN=OFF \
    -DZEL_USE_LLD=OFF "${test_args[@]}"
say "building the Windows bundle in $ZEL_WINDOWS_BUILD"
nice -n 10 cmake --build "$ZEL_WINDOWS_BUILD" -j"$(nproc)"

if [ "$run_tests" = yes ]; then
    say "running the Windows tests under Wine"
    ctest --test-dir "$ZEL_WINDOWS_BUILD" -L windows --output-on-failure
fi
