#!/usr/bin/env bash
# Renders the same recording through a bundle built for another system (our small VST3 host built
# for it too, run by RUNNER: Wine for Windows, qemu-user for arm64) and through the Linux x86-64
# bundle (the same host built for Linux), for every factory program and with every parameter
# automated, with each filter kernel forced, and fails unless every output is the same, bit for
# bit. A build without the x86 kernels runs its portable one each time, so it is held to all three.
#
#   render-matches-linux.sh WORK_DIR OTHER_HOST OTHER_BUNDLE LINUX_HOST LINUX_BUNDLE RUNNER...
set -euo pipefail

[ $# -ge 6 ] || { echo "usage: $0 WORK_DIR OTHER_HOST OTHER_BUNDLE LINUX_HOST LINUX_BUNDLE RUNNER..." >&2; exit 2; }
work="$1" other_host="$2" other_bundle="$3" linux_host="$4" linux_bundle="$5"
shift 5
runner=("$@")

[ -x "$linux_host" ] && [ -d "$linux_bundle" ] || {
    echo "no Linux x86-64 build to compare with ($linux_host, $linux_bundle): scripts/windows.sh --test and scripts/arm64.sh --test build it"
    exit 1
}
rm -rf "$work" && mkdir -p "$work"

programs="$("$linux_host" "$linux_bundle" programs)"
other_programs="$("${runner[@]}" "$other_host" "$other_bundle" programs | tr -d '\r')"
[ "$programs" = "$other_programs" ] || { echo "programs: Linux x86-64 $programs, the other build $other_programs"; exit 1; }
[ "$programs" -gt 0 ] || { echo "no factory programs found"; exit 1; }

scenes=(automated)
for ((p = 0; p < programs; p++)); do scenes+=("program:$p"); done

failed=0
for kernel in portable sse2 avx2; do
    for scene in "${scenes[@]}"; do
        name="$kernel-${scene/:/-}"
        ZEL_CASCADE_KERNEL=$kernel "$linux_host" "$linux_bundle" "$scene" "$work/$name.linux.raw"
        ZEL_CASCADE_KERNEL=$kernel "${runner[@]}" "$other_host" "$other_bundle" "$scene" "$work/$name.other.raw"
        if cmp -s "$work/$name.linux.raw" "$work/$name.other.raw"; then
            echo "same bits: $kernel, $scene ($(stat -c %s "$work/$name.linux.raw") bytes)"
        else
            echo "DIFFERENT: $kernel, $scene"; failed=1
        fi
    done
done

# The comparison compared real work: sound came out, and the programs differ from each other.
[ -n "$(tr -d '\0' < "$work/portable-program-0.linux.raw" | head -c 1)" ] \
    || { echo "the renders are silent"; failed=1; }
! cmp -s "$work/portable-program-0.linux.raw" "$work/portable-program-1.linux.raw" \
    || { echo "programs 0 and 1 render the same"; failed=1; }
exit $failed
