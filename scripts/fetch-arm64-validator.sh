#!/usr/bin/env bash
# Builds Steinberg's VST3 `validator` for Linux arm64 with Debian's cross-compiler, from the same
# vst3sdk tarballs scripts/fetch-validator.sh fetches, against the arm64 sysroot given. Prints the
# validator's path; cached after the first run. It runs under qemu-user.
#
#   fetch-arm64-validator.sh SYSROOT
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$ZEL_ROOT/scripts/lib/cross-validator.sh"

cross_validator "$ZEL_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" build-aarch64-linux-gnu validator arm64 \
    -DZEL_ARM64_SYSROOT="$1"
