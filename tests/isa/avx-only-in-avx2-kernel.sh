#!/usr/bin/env bash
# Reads the machine code of a built binary (the VST3 module, an executable or a static library)
# and fails unless it runs on an x86-64 CPU without AVX: every function that holds a VEX- or
# EVEX-encoded instruction (what such a CPU cannot run) must belong to the AVX2 cascade kernel,
# which the plug-in calls only when the CPU reports AVX2. Clang, at -O0 or under the sanitizers,
# keeps the intrinsics the kernel calls (_mm256_add_pd, ...) as functions of their own; those are
# local to the file that calls them and count as the kernel's. It also fails on any fused
# multiply-add, anywhere: the filter's bits depend on rounding the product and the sum apart.
# UndefinedBehaviorSanitizer starts each function with a jump over eight bytes of its own data (a
# signature and a type hash); disassembled, those bytes read as anything, so they are skipped.
#
#   avx-only-in-avx2-kernel.sh BINARY
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 BINARY" >&2
    exit 2
fi

objdump -d --no-show-raw-insn -C "$1" | awk -F'\t' '
    function hex(text,   i, n) {
        n = 0
        for (i = 1; i <= length(text); i++)
            n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
        return n
    }

    # "0000000000012340 <name(args)>:" opens a function.
    /^[0-9a-f]+ <.*>:$/ {
        fn = substr($0, index($0, "<") + 1); sub(/>:$/, "", fn)
        first = 1; dataEnd = 0
        next
    }

    # "   12345:<TAB>mnemonic operands"
    /^ *[0-9a-f]+:$/ || /^ *[0-9a-f]+:\t/ {
        split($2, words, " ")
        mnemonic = words[1]

        # "jmp 12348 <name+0x8>": the data ends where the jump lands. Addresses are only read
        # until then; converting every one makes the check slow on a large unoptimised binary.
        if (first && mnemonic == "jmp" && $2 ~ /[+]0x8>$/) dataEnd = hex(words[2])
        first = 0

        if (dataEnd) {
            address = $1; gsub(/[ :]/, "", address)
            if (hex(address) < dataEnd) next
            dataEnd = 0
        }

        # Every AVX, AVX2 and AVX-512 mnemonic starts with v; of the others that do, only the
        # virtualisation and segment-check instructions, which user code never holds.
        if (mnemonic ~ /^v/ && mnemonic !~ /^(verr|verw|vmcall|vmlaunch|vmresume|vmxon|vmxoff|vmread|vmwrite|vmptrld|vmptrst|vmclear|vmfunc|vmrun|vmload|vmsave|vmmcall)$/) {
            if (fn ~ /Avx2/ || fn ~ /^_mm/) kernel[fn] = 1; else stray[fn] = 1
        }

        if (mnemonic ~ /^vfn?m(add|sub)/) fused[fn] = 1
    }

    END {
        failed = 0

        for (f in stray) { print "AVX instruction outside the AVX2 kernel, in " f; failed = 1 }
        for (f in fused) { print "fused multiply-add in " f; failed = 1 }

        n = 0
        for (f in kernel) n++

        if (n == 0) { print "no AVX2 kernel function found (is the binary stripped, or built without it?)"; failed = 1 }

        if (! failed) print "AVX instructions in " n " functions, all of the AVX2 kernel; no fused multiply-add"

        exit failed
    }'
