#!/usr/bin/env bash
# A real LV2 host (lilv's lv2apply, ffmpeg's lv2 filter or GStreamer's lv2 element) cleans hummy recordings with the LV2
# bundle, each factory preset's port values set as the host's controls; mulvo-host renders the
# same recordings through the VST3 with the program of that name. The results must be identical,
# bit for bit. Also a mono recording (the LV2 bundle is stereo), and for ffmpeg a FLAC file in and
# a FLAC file out.
#
# Usage: null-test-against-vst3.sh lv2apply|ffmpeg|gstreamer LV2_BUNDLE MULVO_HOST VST3_BUNDLE URI
set -euo pipefail
source "$(dirname "$0")/lv2-test-support.sh"

host="$1" bundle="$2" mulvo_host="$3" vst3_bundle="$4" uri="$5"

skip_where_hosts_cannot_load_bundle
require_lv2_host "$host"
require_tools ffmpeg sordi
use_build_bundle "$bundle"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() { run_lv2_host "$host" "$uri" "$@"; }

"$mulvo_host" generate "$work/hummy.wav" --seconds 4 --bits 32 > /dev/null
"$mulvo_host" generate "$work/hummy-mono.wav" --seconds 4 --bits 32 --channels 1 --mains 60 > /dev/null
failed=0

presets="$(preset_settings "$bundle")"
[ "$(echo "$presets" | grep -c .)" -eq 5 ] || { echo "expected five presets in the bundle, found:"; echo "$presets"; exit 1; }
settings_of() { echo "$presets" | awk -F '\t' -v name="$1" '$1 == name { print $2 }'; }

echo "$host against the VST3 through mulvo-host, stereo, each factory preset:"

# The list comes in on its own descriptor: the hosts read their standard input.
while IFS=$'\t' read -r -u 3 program settings; do
    read -r -a assignments <<< "$settings"
    "$mulvo_host" render "$work/hummy.wav" "$work/vst3.wav" --bundle "$vst3_bundle" --program "$program" > /dev/null
    run "$work/hummy.wav" "$work/lv2.wav" "${assignments[@]}"
    to_raw_float "$work/vst3.wav" "" "$work/vst3.raw"
    to_raw_float "$work/lv2.wav" "" "$work/lv2.raw"
    compare_raw_float "\"$program\" ($settings)" "$work/vst3.raw" "$work/lv2.raw" || failed=1
done 3<<< "$presets"

# A mono file: lv2apply feeds its one channel to both inputs and writes both outputs; ffmpeg is
# given the channel twice with pan and keeps the first output (its own conversion would scale it);
# GStreamer's audioconvert copies it and keeps the first output itself.
echo "$host against the VST3, mono:"
read -r -a mono_settings <<< "$(settings_of "60 Hz (US)")"
"$mulvo_host" render "$work/hummy-mono.wav" "$work/vst3-mono.wav" --bundle "$vst3_bundle" --program "60 Hz (US)" > /dev/null
to_raw_float "$work/vst3-mono.wav" "" "$work/vst3-mono.raw"

case "$host" in
    lv2apply)
        run "$work/hummy-mono.wav" "$work/lv2-mono.wav" "${mono_settings[@]}"
        [ "$(ffprobe -v error -show_entries stream=channels -of csv=p=0 "$work/lv2-mono.wav")" = 2 ] \
            || { echo "  lv2apply did not write two channels for a mono file"; failed=1; }
        for channel in 0 1; do
            to_raw_float "$work/lv2-mono.wav" "pan=mono|c0=c$channel" "$work/lv2-mono.raw"
            compare_raw_float "mono file, output channel $((channel + 1))" "$work/vst3-mono.raw" "$work/lv2-mono.raw" || failed=1
        done ;;
    gstreamer)
        run "$work/hummy-mono.wav" "$work/lv2-mono.wav" "${mono_settings[@]}"
        to_raw_float "$work/lv2-mono.wav" "" "$work/lv2-mono.raw"
        compare_raw_float "mono file" "$work/vst3-mono.raw" "$work/lv2-mono.raw" || failed=1 ;;
    ffmpeg)
        with_plugin ffmpeg -hide_banner -loglevel error -y -i "$work/hummy-mono.wav" \
            -af "pan=stereo|c0=c0|c1=c0,$(ffmpeg_lv2_filter "$uri"):c=$(IFS='|'; echo "${mono_settings[*]}"),pan=mono|c0=c0" \
            -c:a pcm_f32le "$work/lv2-mono.wav"
        to_raw_float "$work/lv2-mono.wav" "" "$work/lv2-mono.raw"
        compare_raw_float "mono file" "$work/vst3-mono.raw" "$work/lv2-mono.raw" || failed=1 ;;
esac

# GStreamer applications choose presets through GStreamer's own preset interface: each factory
# preset, loaded by name. GStreamer's element hands every value of a preset to its property as a
# float, which an integer property refuses (with a warning), so the number of harmonics is set
# after the preset, as an application has to.
if [ "$host" = gstreamer ]; then
    echo "gstreamer against the VST3, each factory preset loaded as a GStreamer preset:"
    render_with_preset() {
        GST_REGISTRY="$work/gstreamer-registry.bin" with_plugin /usr/bin/python3 \
            "$(dirname "$0")/gstreamer-render-with-preset.py" \
            "$(gstreamer_lv2_element "$uri")" "$@"
    }
    offered="$(render_with_preset - - --list)"
    if [ "$offered" != "$(echo "$presets" | cut -f 1 | sort)" ]; then
        echo "  GStreamer offers the presets"; echo "$offered" | sed 's/^/    /'; failed=1
    fi

    while IFS=$'\t' read -r -u 3 program settings; do
        harmonics="$(echo "$settings" | grep -oE 'harmonics=[0-9]+')"
        "$mulvo_host" render "$work/hummy.wav" "$work/vst3.wav" --bundle "$vst3_bundle" --program "$program" > /dev/null
        render_with_preset "$work/hummy.wav" "$work/lv2.wav" "$program" "$harmonics"
        to_raw_float "$work/vst3.wav" "" "$work/vst3.raw"
        to_raw_float "$work/lv2.wav" "" "$work/lv2.raw"
        compare_raw_float "preset \"$program\", then $harmonics" "$work/vst3.raw" "$work/lv2.raw" || failed=1
    done 3<<< "$presets"
fi

# FLAC in, FLAC out, through ffmpeg alone. The reference is the VST3's float result of the same
# decoded audio, put into 16-bit FLAC by the same ffmpeg conversion.
if [ "$host" = ffmpeg ]; then
    echo "ffmpeg against the VST3, a 16-bit FLAC file in and out:"
    read -r -a buzz_kill <<< "$(settings_of "Buzz Kill")"
    ffmpeg -hide_banner -loglevel error -y -i "$work/hummy.wav" -c:a flac -sample_fmt s16 "$work/hummy.flac"
    ffmpeg -hide_banner -loglevel error -y -i "$work/hummy.flac" -c:a pcm_f32le "$work/hummy-flac.wav"
    "$mulvo_host" render "$work/hummy-flac.wav" "$work/vst3-flac.wav" --bundle "$vst3_bundle" --program "Buzz Kill" > /dev/null
    ffmpeg -hide_banner -loglevel error -y -i "$work/vst3-flac.wav" -c:a flac -sample_fmt s16 "$work/vst3.flac"
    with_plugin ffmpeg -hide_banner -loglevel error -y -i "$work/hummy.flac" \
        -af "$(ffmpeg_lv2_filter "$uri"):c=$(IFS='|'; echo "${buzz_kill[*]}")" -sample_fmt s16 "$work/clean.flac"

    format="$(ffprobe -v error -show_entries stream=codec_name,sample_fmt,channels -of csv=p=0 "$work/clean.flac")"
    [ "$format" = "flac,s16,2" ] || { echo "  the output is $format, not 16-bit stereo FLAC"; failed=1; }
    to_raw_float "$work/vst3.flac" "" "$work/vst3-flac.raw"
    to_raw_float "$work/clean.flac" "" "$work/lv2-flac.raw"
    compare_raw_float "FLAC file (\"Buzz Kill\")" "$work/vst3-flac.raw" "$work/lv2-flac.raw" || failed=1
fi

exit "$failed"
