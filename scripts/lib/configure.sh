# Configures and builds one build tree. Source it after common.sh.

# ccache keys on paths relative to the checkout, so every clone on this machine shares one cache.
export CCACHE_BASEDIR="$ZEL_ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$ZEL_CACHE/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_NOHASHDIR=1
# JUCE builds its juceaide tool at configure time with a plain `cmake --build`, which is serial
# unless this says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Each build tree is a preset of CMakePresets.json, which says how it compiles; the functions
# below name the preset and add only what is found at run time. A preset's tree is build/<preset>,
# the release tree build/ itself.
tree_dir() {
    if [ "$1" = release ]; then echo "$ZEL_BUILD"; else echo "$ZEL_BUILD/$1"; fi
}

# Configures the tree of a preset; extra arguments are cache settings (-DNAME=value). CMake
# fetches JUCE itself unless ZEL_JUCE_DIR names a tree.
configure_preset() {
    local preset="$1"; shift
    local args=()
    [ -n "${ZEL_JUCE_DIR:-}" ] && args+=(-DZEL_JUCE_DIR="$ZEL_JUCE_DIR")
    say "configuring the $preset tree, $(tree_dir "$preset")"
    (cd "$ZEL_ROOT" && cmake --preset "$preset" "${args[@]}" "$@") >&2
}

# Builds the tree of a preset: what its build preset names, or the targets given (a
# space-separated list).
build_preset() {
    local preset="$1" targets="${2:-}"
    local args=()
    # shellcheck disable=SC2206 # the list is split on purpose
    [ -n "$targets" ] && args+=(--target $targets)
    say "building ${targets:-the $preset tree} (the first build compiles JUCE and takes a few minutes)"
    (cd "$ZEL_ROOT" && cmake --build --preset "$preset" "${args[@]}") >&2
}

# Runs the tests of a test preset, as many at once as there are cores.
test_preset() {
    say "running the tests of $1"
    (cd "$ZEL_ROOT" && ctest --preset "$1" -j"$(nproc)")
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
