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
    -DZEL_USE_LLD=OFF
say "building the Windows bundle in $ZEL_WINDOWS_BUILD"
nice -n 10 cmake --build "$ZEL_WINDOWS_BUILD" -j"$(nproc)" --target ZelMulvo_VST3
