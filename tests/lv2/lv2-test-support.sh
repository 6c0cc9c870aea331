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
