# Configures and builds one build tree. Source it after common.sh.

# ccache keys on paths relative to the checkout, so every clone on this machine shares one cache.
export CCACHE_BASEDIR="$ZEL_ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$ZEL_CACHE/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1
# JUCE builds its juceaide tool at configure time with a plain `cmake --build`, which is serial
# unless this says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Configures a tree (once with Ninja when it is installed; an existing tree keeps its generator).
# CMake fetches JUCE itself unless ZEL_JUCE_DIR names a tree.
configure_tree() {
    local dir="$1"; shift
    local args=()
    if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
        args+=(-G Ninja)
    fi
    [ -n "${ZEL_JUCE_DIR:-}" ] && args+=(-DZEL_JUCE_DIR="$ZEL_JUCE_DIR")
    say "configuring $dir"
    cmake -S "$ZEL_ROOT" -B "$dir" "${args[@]}" "$@" >&2
}

# Configures and builds every target of a tree.
configure_and_build() {
    local dir="$1"; shift
    configure_tree "$dir" "$@"
    say "building $dir (the first build compiles JUCE and takes a few minutes)"
    cmake --build "$dir" -j"$(nproc)"
}

# Like configure_and_build, but builds only the named targets (a space-separated list).
configure_and_build_targets() {
    local dir="$1" targets="$2"; shift 2
    configure_tree "$dir" "$@"
    say "building $targets in $dir"
    # shellcheck disable=SC2086 # the list is split on purpose
    cmake --build "$dir" -j"$(nproc)" --target $targets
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
