# What the package tests share. Source it; do not run it.

# CTest reads this exit code as "skipped" (SKIP_RETURN_CODE in tests/package/CMakeLists.txt).
skip() { printf 'skipped: %s\n' "$*"; exit 77; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }
step() { printf -- '--- %s\n' "$*"; }

require_root() {
    [ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || skip "$tool is not installed (scripts/install-deps.sh --with-test-tools)"
    done
}

# A package cross-built for another architecture is checked against the sysroot it was built
# with: ZEL_PACKAGE_SYSROOT names it (its own dpkg database under var/lib/dpkg, which dpkg -S
# reads through DPKG_ADMINDIR), ZEL_PACKAGE_ARCHITECTURE the architecture, and
# ZEL_PACKAGE_EMULATOR the command that runs its programs here (qemu-aarch64 -L SYSROOT).
if [ -n "${ZEL_PACKAGE_SYSROOT:-}" ]; then
    export DPKG_ADMINDIR="$ZEL_PACKAGE_SYSROOT/var/lib/dpkg"
fi
read -r -a package_emulator <<< "${ZEL_PACKAGE_EMULATOR:-}"

# The package scripts/package.sh and the DebianPackage test make from build tree $1, version $2.
package_file() {
    printf '%s/package/zel-mulvo_%s_%s.deb' "$1" "$2" "${ZEL_PACKAGE_ARCHITECTURE:-$(dpkg --print-architecture)}"
}

# Where the loader of the package's system finds a library, by its soname: this machine's, or the
# sysroot's multiarch folders.
library_path() {
    if [ -n "${ZEL_PACKAGE_SYSROOT:-}" ]; then
        find "$ZEL_PACKAGE_SYSROOT"/lib/*-linux-gnu* "$ZEL_PACKAGE_SYSROOT"/usr/lib/*-linux-gnu* -maxdepth 1 \
            -name "$1" -print -quit 2> /dev/null
    else
        ldconfig -p | awk -v so="$1" '$1 == so && ! found { print $NF; found = 1 }'
    fi
}

# Every path the package holds, one a line, absolute, folders without their trailing slash.
package_paths() {
    dpkg-deb --fsys-tarfile "$1" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^\.\?$'
}

# The package that installed a file; tries the file's other names on a merged /usr too.
package_owning() {
    local path name owner
    for path in "$1" "$(readlink -f "$1")"; do
        for name in "$path" "${path#/usr}" "/usr$path"; do
            owner="$(dpkg -S "$name" 2> /dev/null)" && [ -n "$owner" ] && { echo "${owner%%:*}"; return 0; }
        done
    done
    return 1
}

# Which of the given paths (one a line) exist, under root folder $2 (default /).
present_paths() {
    local path
    while IFS= read -r path; do
        [ -e "${2:-}$path" ] && printf '%s\n' "$path"
    done <<< "$1"
    return 0
}

# The package names in a relationship field (Depends, Recommends), one a line.
package_names() {
    tr ',|' '\n\n' <<< "$1" | awk 'NF { print $1 }'
}

# Whether zel-mulvo is installed, or removed with its configuration kept.
package_known_to_dpkg() {
    local status
    status="$(dpkg-query -W -f='${db:Status-Abbrev}' zel-mulvo 2>/dev/null)" || return 1
    [ "${status:1:1}" != "n" ]
}

# Copies a package into a fresh folder that apt's unprivileged download user can read, so apt
# installs it without warnings; prints the copy's path.
readable_copy() {
    local dir
    dir="$(mktemp -d)"
    chmod 755 "$dir"
    cp "$1" "$dir/"
    chmod 644 "$dir/$(basename "$1")"
    printf '%s/%s' "$dir" "$(basename "$1")"
}

# Runs the installed mulvo-host as an ordinary user would: `$runner... mulvo-host ARGS` runs it in
# the target system with $work (a folder that user owns) as HOME and current folder. Cleans a
# recording through the system's bundle and checks that bundle was the one used and the hum went.
check_render_through_system_bundle() {
    local work="$1"; shift
    local runner=("$@") out

    "${runner[@]}" mulvo-host generate "$work/hummy.wav" --seconds 3 > /dev/null \
        || fail "mulvo-host generate failed"
    out="$("${runner[@]}" mulvo-host render "$work/hummy.wav" "$work/clean.wav")" \
        || fail "mulvo-host render failed: $out"
    printf '%s\n' "$out"

    grep -q 'from /usr/lib/vst3/ZEL MULVO.vst3$' <<< "$out" \
        || fail "mulvo-host did not load the system's bundle"
    # The default program cuts four harmonics by 24 dB at their centres.
    awk '$1 ~ /^[1-4]$/ && $(NF-1) + 0 >= 20 { cut++ } END { exit cut == 4 ? 0 : 1 }' <<< "$out" \
        || fail "the installed plug-in did not remove the hum"
}
