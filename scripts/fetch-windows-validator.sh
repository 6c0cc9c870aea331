#!/usr/bin/env bash
# Builds Steinberg's VST3 `validator` for Windows x64 with MinGW-w64, from the same vst3sdk
# tarballs scripts/fetch-validator.sh fetches. Prints the path of validator.exe; cached after the
# first run.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$ZEL_ROOT/scripts/lib/cross-validator.sh"

cross_validator "$ZEL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" build-mingw-w64 validator.exe Windows \
    -DCMAKE_PROJECT_INCLUDE="$ZEL_ROOT/cmake/toolchains/vst3sdk-platform-after-project.cmake"
