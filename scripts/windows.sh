#!/usr/bin/env bash
# Builds the Windows x64 plug-in on Debian 12: cross-compiles `ZEL MULVO.vst3` with MinGW-w64 into
# build/windows/ (the windows preset), with its zip and its NSIS installer. Installs what it needs
# first.
#
#   scripts/windows.sh          build the bundle, the zip and the installer
#   scripts/windows.sh --test   the same, then run the Windows tests under Wine (ctest -L windows)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

# MinGW-w64 with the posix thread model, Wine to run what the build and the tests run, NSIS for
# the installer, zlib built for MinGW, zip for the hand-install archive.
bash "$ZEL_ROOT/scripts/install-deps.sh"
apt_install_missing g++-mingw-w64-x86-64-posix wine wine64 nsis libz-mingw-w64-dev zip

source "$ZEL_ROOT/scripts/lib/configure.sh"
windows_tree="$(tree_dir windows)"
mingw_prefix="$(bash "$ZEL_ROOT/scripts/fetch-mingw-libraries.sh")"

run_tests=no
[ "${1:-}" = "--test" ] && run_tests=yes

test_args=()
if [ "$run_tests" = yes ]; then
    # The renders are compared with the Linux bundle's: build it (and the same small host for
    # Linux) in the Linux Release tree, as the test command does.
    apt_install_missing xvfb
    configure_preset release
    build_preset release "ZelMulvo_VST3 zel-vst3-render"
    test_args+=(-DZEL_WINDOWS_VST3_VALIDATOR="$(bash "$ZEL_ROOT/scripts/fetch-windows-validator.sh")"
                -DZEL_LINUX_BUILD_DIR="$ZEL_BUILD")
fi

# Wine keeps its state in a private prefix inside the tree, never in ~/.wine; WINEDEBUG quiets its
# notes (among them that the 32-bit half is missing, which nothing here needs).
export WINEPREFIX="$windows_tree/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

configure_preset windows -DZEL_MINGW_PREFIX="$mingw_prefix" "${test_args[@]}"
build_preset windows

if [ "$run_tests" = yes ]; then
    test_preset windows
fi
