# Shared by the tests that put the built LV2 bundle through the LV2 world's own tools. Source it.

skipped_exit_code=77

# Skips the test (CTest counts it as skipped, not passed) when a tool is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || {
            echo "skipped: $tool is not installed (scripts/install-deps.sh --with-test-tools installs it)"
            exit "$skipped_exit_code"
        }
    done
}

# Skips the test when the LV2 host's program is missing.
require_lv2_host() {
    case "$1" in
        gstreamer) require_tools gst-launch-1.0 ;;
        *)         require_tools "$1" ;;
    esac
}

# Points every lilv-based host (lv2info, lv2apply, ffmpeg) at the bundle this build made and at
# nothing else: the one installed in ~/.lv2 may be older, under the same URI.
use_build_bundle() {
    local bundle="$1"
    [ -f "$bundle/manifest.ttl" ] || { echo "no LV2 bundle at $bundle"; exit 1; }
    LV2_PATH="$(cd "$(dirname "$bundle")" && pwd)"
    export LV2_PATH
}

# Skips the test where the build says hosts that are not ours cannot load its bundle (sanitizers).
skip_where_hosts_cannot_load_bundle() {
    if [ -n "${ZEL_LV2_HOSTS_SKIP:-}" ]; then
        echo "skipped: $ZEL_LV2_HOSTS_SKIP"
        exit "$skipped_exit_code"
    fi
}

# Runs a host that loads the plug-in (with the sanitizer runtime when the bundle needs one).
with_plugin() {
    if [ -n "${ZEL_LV2_HOST_PRELOAD:-}" ]; then
        LD_PRELOAD="$ZEL_LV2_HOST_PRELOAD" ASAN_OPTIONS="${ZEL_LV2_HOST_ASAN_OPTIONS:-}" "$@"
    else
        "$@"
    fi
}

# Runs an LV2 host on IN, writing OUT as 32-bit float, with SYMBOL=VALUE settings:
#   run_lv2_host lv2apply|ffmpeg|gstreamer URI IN OUT [SYMBOL=VALUE ...]
run_lv2_host() {
    local host="$1" uri="$2" in="$3" out="$4"; shift 4
    case "$host" in
        lv2apply)
            local controls=() setting
            for setting in "$@"; do controls+=(-c "${setting%%=*}" "${setting#*=}"); done
            with_plugin lv2apply -i "$in" -o "$out" "${controls[@]}" "$uri" ;;
        ffmpeg)
            local IFS='|'
            with_plugin ffmpeg -hide_banner -loglevel error -y -i "$in" \
                -af "$(ffmpeg_lv2_filter "$uri"):c=$*" -c:a pcm_f32le "$out" ;;
        gstreamer)
            # audioconvert feeds a mono file's channel to both of the plug-in's inputs and keeps
            # the first output. GStreamer caches what it found of its plug-ins, LV2 bundles among
            # them: a cache of the test's own beside the output keeps a build tree's bundle out of
            # the user's, and parallel tests from sharing one.
            local channels registry
            channels="$(ffprobe -v error -show_entries stream=channels -of csv=p=0 "$in")"
            registry="${GST_REGISTRY:-$(dirname "$out")/gstreamer-registry.bin}"
            GST_REGISTRY="$registry" with_plugin gst-launch-1.0 -q \
                filesrc location="$in" ! wavparse ! audioconvert \
                ! "$(gstreamer_lv2_element "$uri")" enabled=true $(gstreamer_properties "$@") \
                ! audioconvert ! "audio/x-raw,format=F32LE,channels=$channels" ! wavenc \
                ! filesink location="$out" ;;
        *)
            echo "unknown LV2 host $host"
            return 1 ;;
    esac
}

# ffmpeg's lv2 filter for the plug-in. Its options split at ':', so the colons of the URI are
# escaped twice over: once for the option's value and once for the filter graph.
ffmpeg_lv2_filter() {
    local uri="$1"
    echo "lv2=p=${uri//:/\\\\:}"
}

# GStreamer's name for the plug-in's element: the URI with every character but letters and digits
# made a dash.
gstreamer_lv2_element() {
    echo "$1" | tr -c 'A-Za-z0-9\n' '-'
}

# SYMBOL=VALUE settings as GStreamer's element properties: a whole number is written as one, since
# the element takes integer ports as integer properties. The element makes every switch port
# (lv2:toggled) a property that starts false, whatever the port's default: "enabled", the
# designated on/off port hosts use for their own bypass, must be set true or the plug-in is
# bypassed (run_lv2_host does).
gstreamer_properties() {
    local setting value
    for setting in "$@"; do
        value="${setting#*=}"
        [[ "$value" =~ ^-?[0-9]+\.0*$ ]] && value="${value%%.*}"
        echo "${setting%%=*}=$value"
    done
}

# The factory presets of the bundle, one a line in the order of their URIs:
# LABEL<tab>SYMBOL=VALUE SYMBOL=VALUE ...
preset_settings() {
    local bundle="$1"
    sordi -o ntriples - file:///bundle/ < "$bundle/manifest.ttl" | awk '
        function literal() { match($0, /"[^"]*"/); return substr($0, RSTART + 1, RLENGTH - 2) }
        $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" { label[$1] = literal() }
        $2 == "<http://lv2plug.in/ns/lv2core#port>"          { ports[$1] = ports[$1] " " $3 }
        $2 == "<http://lv2plug.in/ns/lv2core#symbol>"        { symbol[$1] = literal() }
        $2 == "<http://lv2plug.in/ns/ext/presets#value>"     { value[$1] = literal() }
        END {
            for (preset in ports) {
                n = split(substr(ports[preset], 2), nodes, " ")
                line = ""
                for (i = 1; i <= n; ++i)
                    line = line (i > 1 ? " " : "") symbol[nodes[i]] "=" value[nodes[i]]
                print preset "\t" label[preset] "\t" line
            }
        }' | sort | cut -f 2-
}

# Converts any audio file ffmpeg reads to raw 32-bit float samples: exact for float input.
to_raw_float() {
    ffmpeg -hide_banner -loglevel error -y -i "$1" ${2:+-af "$2"} -f f32le -c:a pcm_f32le "$3"
}

# Compares two raw float files; prints whether they are bit-identical or how far apart they are.
# Returns non-zero unless they are identical.
compare_raw_float() {
    local what="$1" expected="$2" actual="$3"

    if cmp -s "$expected" "$actual"; then
        echo "  $what: bit-identical ($(( $(stat -c %s "$expected") / 4 )) samples)"
        return 0
    fi

    paste <(od -An -v -w4 -f "$expected") <(od -An -v -w4 -f "$actual") | awk -v what="$what" '
        NF != 2 { lengths = 1; next }
        { d = $1 - $2; if (d < 0) d = -d; if (d > worst) worst = d; ++n }
        END {
            if (lengths) { print "  " what ": DIFFERENT LENGTHS"; exit }
            level = worst > 0 ? sprintf("%.1f dBFS", 20 * log(worst) / log(10)) : "below what od prints"
            printf "  %s: DIFFERENT, largest difference %s over %d samples\n", what, level, n
        }'
    return 1
}
