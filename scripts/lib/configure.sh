# Configures and builds one build tree. Source it after common.sh.

# ccache keys on paths relative to the checkout, so every clone on this machine shares one cache.
export CCACHE_BASEDIR="$ZEL_ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$ZEL_CACHE/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1

configure_and_build() {
    local dir="$1"; shift
    local juce
    juce="${ZEL_JUCE_DIR:-$(bash "$ZEL_ROOT/scripts/fetch-juce.sh")}"
    say "configuring $dir"
    cmake -S "$ZEL_ROOT" -B "$dir" -DZEL_JUCE_DIR="$juce" "$@" >&2
    say "building (the first build compiles JUCE and takes a few minutes)"
    cmake --build "$dir" -j"$(nproc)"
}

show_plugin_working() {
    local dir="$1" bundle="$2"
    say "what a host reads from the bundle's moduleinfo.json:"
    grep -E '"(Name|Vendor|Version|CID|Category)"' "$bundle/Contents/Resources/moduleinfo.json" | sed 's/^ */    /' >&2

    # The main job, through the same bundle a DAW would load: clean a hummy recording.
    local host="$dir/tools/mulvo-host/mulvo-host" demo="$dir/demo"
    mkdir -p "$demo"
    say "making a test recording with mains hum on it:"
    "$host" generate "$demo/hummy.wav" --seconds 10
    say "cleaning it with the installed plug-in:"
    "$host" render "$demo/hummy.wav" "$demo/cleaned.wav" --bundle "$bundle"
    say "measuring the plug-in's response:"
    "$host" plot "$demo/response.png" --bundle "$bundle" | tail -n 1
    say "cleaned recording: $demo/cleaned.wav; response plot: $demo/response.png"
}

# Like configure_and_build, but builds only the named targets (a space-separated list).
configure_and_build_targets() {
    local dir="$1" targets="$2"; shift 2
    local juce
    juce="${ZEL_JUCE_DIR:-$(bash "$ZEL_ROOT/scripts/fetch-juce.sh")}"
    say "configuring $dir"
    cmake -S "$ZEL_ROOT" -B "$dir" -DZEL_JUCE_DIR="$juce" "$@" >&2
    say "building $targets"
    # shellcheck disable=SC2086 # the list is split on purpose
    cmake --build "$dir" -j"$(nproc)" --target $targets
}
