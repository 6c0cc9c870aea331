#!/usr/bin/env bash
# Hosts without a message loop of their own make, run and destroy one instance per run, on their
# own thread, while the plug-in's message thread runs the parameter tree's timer: lilv's lv2apply,
# ffmpeg's lv2 filter and GStreamer's lv2 element with the LV2 bundle, and mulvo-host with the
# VST3. This runs a host again and again, two runs at a time so both threads of an instance have
# to share the cores. The timer first writes the tree 100 ms after an instance is made and then
# every 20 ms while the values move; the recordings' lengths step from a few milliseconds of work
# to a few hundred, so instances are destroyed before, during and after those writes, with each
# factory program's values. A run that fails, or whose output holds a sanitizer's report, fails
# the test.
#
#   lifetime-stress.sh mulvo-host RUNS MULVO_HOST VST3_BUNDLE
#   lifetime-stress.sh lv2apply|ffmpeg|gstreamer RUNS MULVO_HOST LV2_BUNDLE URI
set -euo pipefail
source "$(dirname "$0")/../lv2/lv2-test-support.sh"

host="$1" runs="$2" mulvo_host="$3" bundle="$4" uri="${5:-}"

# The factory programs: by number for mulvo-host, as each preset's port values for an LV2 host.
settings_by_program=()
if [ "$host" = mulvo-host ]; then
    settings_by_program=(0 1 2 3 4)
else
    skip_where_hosts_cannot_load_bundle
    require_lv2_host "$host"
    require_tools sordi
    use_build_bundle "$bundle"
    while IFS=$'\t' read -r _ settings; do
        settings_by_program+=("$settings")
    done <<< "$(preset_settings "$bundle")"
    [ "${#settings_by_program[@]}" -eq 5 ] || { echo "expected five presets in the LV2 bundle"; exit 1; }
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

lengths=(0.01 0.2 0.6 1.5 4)
for seconds in "${lengths[@]}"; do
    "$mulvo_host" generate "$work/hummy-$seconds.wav" --seconds "$seconds" --bits 32 > /dev/null
done

# One run: instance RUN of the host. Runs step through the recordings, and through the programs
# once per round of recordings, so every program meets every length.
run_once() {
    local run="$1" in out settings
    in="$work/hummy-${lengths[run % ${#lengths[@]}]}.wav"
    out="$work/out-$run.wav"
    read -r -a settings <<< "${settings_by_program[run / ${#lengths[@]} % ${#settings_by_program[@]}]}"

    if [ "$host" = mulvo-host ]; then
        "$mulvo_host" render "$in" "$out" --bundle "$bundle" --program "${settings[0]}" > /dev/null
    else
        run_lv2_host "$host" "$uri" "$in" "$out" "${settings[@]}"
    fi
    [ -s "$out" ] || { echo "run $run wrote no output"; return 1; }
    rm -f "$out"
}

sanitizer_report='runtime error:|ERROR: AddressSanitizer|WARNING: ThreadSanitizer|ERROR: LeakSanitizer|SUMMARY: [A-Za-z]+Sanitizer'
failed=0
start=$SECONDS

for ((run = 0; run < runs; run += 2)); do
    pids=()
    for lane in 0 1; do
        ((run + lane < runs)) || break
        run_once $((run + lane)) > "$work/log-$lane" 2>&1 &
        pids+=($!)
    done
    for lane in "${!pids[@]}"; do
        status=0
        wait "${pids[lane]}" || status=$?
        if [ "$status" -ne 0 ] || grep -qE "$sanitizer_report" "$work/log-$lane"; then
            echo "run $((run + lane)) of $host ended with exit code $status:"
            sed 's/^/  /' "$work/log-$lane" | head -n 60
            failed=1
        fi
    done
    [ "$failed" -eq 0 ] || break
done

echo "$host: $runs instances made, run and destroyed, two at a time, in $((SECONDS - start)) s: $([ "$failed" -eq 0 ] && echo "every run clean" || echo "FAILED")"
exit "$failed"
