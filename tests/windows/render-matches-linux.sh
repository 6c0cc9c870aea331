#!/usr/bin/env bash
# Renders the same recording through the Windows bundle (our small VST3 host built for Windows,
# under Wine) and through the Linux bundle (the same host built for Linux), for every factory
# program and with every parameter automated, with each filter kernel forced, and fails unless
# every output is the same, bit for bit.
#
#   render-matches-linux.sh WORK_DIR WINDOWS_HOST WINDOWS_BUNDLE LINUX_HOST LINUX_BUNDLE WINE...
set -euo pipefail

[ $# -ge 6 ] || { echo "usage: $0 WORK_DIR WINDOWS_HOST WINDOWS_BUNDLE LINUX_HOST LINUX_BUNDLE WINE..." >&2; exit 2; }
work="$1" windows_host="$2" windows_bundle="$3" linux_host="$4" linux_bundle="$5"
shift 5
wine=("$@")

[ -x "$linux_host" ] && [ -d "$linux_bundle" ] || {
    echo "no Linux build to compare with ($linux_host, $linux_bundle): scripts/windows.sh --test builds it"
    exit 1
}
rm -rf "$work" && mkdir -p "$work"

programs="$("$linux_host" "$linux_bundle" programs)"
windows_programs="$("${wine[@]}" "$windows_host" "$windows_bundle" programs | tr -d '\r')"
[ "$programs" = "$windows_programs" ] || { echo "programs: Linux $programs, Windows $windows_programs"; exit 1; }
[ "$programs" -gt 0 ] || { echo "no factory programs found"; exit 1; }

scenes=(automated)
for ((p = 0; p < programs; p++)); do scenes+=("program:$p"); done

failed=0
for kernel in portable sse2 avx2; do
    for scene in "${scenes[@]}"; do
        name="$kernel-${scene/:/-}"
        ZEL_CASCADE_KERNEL=$kernel "$linux_host" "$linux_bundle" "$scene" "$work/$name.linux.raw"
        ZEL_CASCADE_KERNEL=$kernel "${wine[@]}" "$windows_host" "$windows_bundle" "$scene" "$work/$name.windows.raw"
        if cmp -s "$work/$name.linux.raw" "$work/$name.windows.raw"; then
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
