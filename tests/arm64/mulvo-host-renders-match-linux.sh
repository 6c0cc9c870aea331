#!/usr/bin/env bash
# mulvo-host built for another processor (run by RUNNER, qemu-user for arm64) through its bundle
# cleans the same recordings as mulvo-host on Linux x86-64 through the x86-64 bundle, to the same
# bytes: every factory program, settings at the ends of their ranges, freq moved along the hum as
# a DAW's automation would (--track) and the settings analysis suggests (--auto). The tool's own
# subtraction, which runs without the plug-in, is held to one step of the 24-bit output in a few
# samples: it computes in double precision with the C library's sine, cosine and powers, whose
# last bits may differ between glibc's builds (x86-64's picks a variant for the processor it runs
# on); the plug-in's filter uses none. Built without fused multiply-adds, it gives the same bytes
# here today, and the log says so.
#
#   mulvo-host-renders-match-linux.sh WORK_DIR OTHER_HOST OTHER_BUNDLE LINUX_HOST LINUX_BUNDLE RUNNER...
set -euo pipefail

[ $# -ge 6 ] || { echo "usage: $0 WORK_DIR OTHER_HOST OTHER_BUNDLE LINUX_HOST LINUX_BUNDLE RUNNER..." >&2; exit 2; }
work="$1" other_host="$2" other_bundle="$3" linux_host="$4" linux_bundle="$5"
shift 5
runner=("$@")

[ -x "$linux_host" ] && [ -d "$linux_bundle" ] || {
    echo "no Linux x86-64 build to compare with ($linux_host, $linux_bundle): scripts/arm64.sh --test builds it"
    exit 1
}
rm -rf "$work" && mkdir -p "$work"

# The recordings, made once here: 50 Hz hum under noise, stereo at 48 kHz, and 60 Hz mono at 44.1.
"$linux_host" generate "$work/hum50.wav" --seconds 6 > /dev/null
"$linux_host" generate "$work/hum60.wav" --seconds 6 --mains 60 --rate 44100 --channels 1 > /dev/null

programs="$("$linux_host" info --bundle "$linux_bundle" | awk '/^ *[0-9]+ +/ && in_programs { n++ } /^programs/ { in_programs = 1 } END { print n + 0 }')"
[ "$programs" -gt 0 ] || { echo "mulvo-host info lists no factory programs"; exit 1; }

scenes=()
for ((p = 0; p < programs; p++)); do scenes+=("hum50.wav --program $p"); done
scenes+=(
    "hum60.wav --set freq=65 --set harmonics=8 --set depth=48 --set q=40"
    "hum50.wav --set freq=45 --set harmonics=1 --set depth=3 --set q=5"
    "hum50.wav --track"
    "hum60.wav --auto"
    "hum50.wav --subtract"
)

# Same header and length, every 24-bit sample within one step, and at most one in ten thousand off.
within_one_step() {
    python3 - "$1" "$2" <<'PY'
import sys, wave
def frames(path):
    with wave.open(path) as w:
        return w.getparams()[:3], w.readframes(w.getnframes())
(pa, a), (pb, b) = frames(sys.argv[1]), frames(sys.argv[2])
if pa != pb or len(a) != len(b) or pa[1] != 3:
    sys.exit("the renders differ in format or length")
ints = lambda data: [int.from_bytes(data[i:i + 3], "little", signed=True) for i in range(0, len(data), 3)]
off = [abs(x - y) for x, y in zip(ints(a), ints(b)) if x != y]
print(f"{len(off)} of {len(a) // 3} samples differ, by at most {max(off)} step")
sys.exit(0 if max(off) <= 1 and len(off) * 10000 <= len(a) // 3 else 1)
PY
}

failed=0
for i in "${!scenes[@]}"; do
    read -r -a args <<< "${scenes[$i]}"
    input="$work/${args[0]}"
    # Each through its own bundle; the subtraction loads none.
    linux_bundle_args=(--bundle "$linux_bundle") other_bundle_args=(--bundle "$other_bundle")
    [[ " ${args[*]} " == *" --subtract "* ]] && linux_bundle_args=() other_bundle_args=()
    "$linux_host" render "$input" "$work/$i.linux.wav" "${args[@]:1}" "${linux_bundle_args[@]}" > "$work/$i.linux.log" \
        || { cat "$work/$i.linux.log"; echo "mulvo-host failed on Linux x86-64: ${scenes[$i]}"; exit 1; }
    "${runner[@]}" "$other_host" render "$input" "$work/$i.other.wav" "${args[@]:1}" "${other_bundle_args[@]}" > "$work/$i.other.log" \
        || { cat "$work/$i.other.log"; echo "mulvo-host failed on the other build: ${scenes[$i]}"; exit 1; }
    if cmp -s "$work/$i.linux.wav" "$work/$i.other.wav"; then
        echo "same bytes: ${scenes[$i]}"
    elif [[ " ${args[*]} " == *" --subtract "* ]] && within_one_step "$work/$i.linux.wav" "$work/$i.other.wav"; then
        echo "within one step: ${scenes[$i]}"
    else
        echo "DIFFERENT: ${scenes[$i]}"; failed=1
    fi
done

# Real work was compared: the programs differ from each other and from the input.
! cmp -s "$work/0.linux.wav" "$work/1.linux.wav" || { echo "programs 0 and 1 render the same"; failed=1; }
! cmp -s "$work/0.linux.wav" "$work/hum50.wav" || { echo "program 0 left the recording as it was"; failed=1; }
exit $failed
