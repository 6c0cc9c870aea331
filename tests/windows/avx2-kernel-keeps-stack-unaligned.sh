#!/usr/bin/env bash
# GCC for Windows cannot align the stack to 32 bytes (the Windows x64 ABI promises 16), so an
# aligned 256-bit move to or from the stack (vmovapd/vmovaps/vmovdqa on a ymm register) can fault
# in the AVX2 kernel. Reads the module's machine code and fails on any such move in the kernel's
# functions; unaligned moves and arithmetic with memory operands are fine.
#
#   avx2-kernel-keeps-stack-unaligned.sh MODULE
set -euo pipefail

[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 MODULE" >&2; exit 2; }

x86_64-w64-mingw32-objdump -d --no-show-raw-insn -C "$1" | awk -F'\t' '
    /^[0-9a-f]+ <.*>:$/ { fn = $0; inKernel = (fn ~ /Avx2/); if (inKernel) kernel++; next }
    inKernel && $2 ~ /^vmov(ap[sd]|dqa(32|64)?|nt(p[sd]|dq|dqa)) / && $2 ~ /%ymm/ && $2 ~ /\(%r[sb]p\)/ {
        print "aligned 32-byte stack access in " fn ": " $2; bad++
    }
    END {
        if (kernel == 0) { print "no AVX2 kernel function found"; exit 1 }
        if (bad) exit 1
        print "no aligned 32-byte stack access in the " kernel " functions of the AVX2 kernel"
    }'
