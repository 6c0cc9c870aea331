#!/usr/bin/env bash
# Runs the built VST3 module, through the command-line host, on an emulated x86-64 CPU without
# AVX: qemu-user's Nehalem model reports no AVX and stops the program at the first VEX-encoded
# instruction. The module must clean a recording there, mono and stereo, to exactly the bytes it
# gives on this machine with each of its kernels (forced through ZEL_CASCADE_KERNEL).
#
#   runs-without-avx.sh MULVO_HOST BUNDLE
#
# Exits 77, which CTest reports as skipped, where qemu-x86_64 (Debian's qemu-user) is missing.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 MULVO_HOST BUNDLE" >&2
    exit 2
fi

host="$1" bundle="$2"

if ! command -v qemu-x86_64 > /dev/null; then
    echo "qemu-x86_64 is not installed (Debian package qemu-user): skipped"
    exit 77
fi

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# An odd block length, so the kernels' long and short paths both run.
render() {
    local input="$1" output="$2"; shift 2
    "$@" "$host" render "$input" "$output" --bundle "$bundle" --set harmonics=8 --block 333 > /dev/null
}

for channels in 1 2; do
    input="$dir/hum-$channels.wav"
    "$host" generate "$input" --seconds 2 --bits 32 --channels "$channels" > /dev/null

    render "$input" "$dir/without-avx.wav" qemu-x86_64 -cpu Nehalem

    for kernel in portable sse2 avx2; do
        render "$input" "$dir/$kernel.wav" env ZEL_CASCADE_KERNEL="$kernel"

        if ! cmp -s "$dir/without-avx.wav" "$dir/$kernel.wav"; then
            echo "$channels channel(s): the output without AVX differs from the $kernel kernel's on this machine"
            exit 1
        fi
    done

    echo "$channels channel(s): the same bytes without AVX as with each kernel here"
done
