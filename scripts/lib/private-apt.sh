# A private apt configuration that reaches Debian trixie's source packages
# without touching the system's apt sources, lists or cache. The archive
# address and keyring are read from the machine's own apt sources, so this
# project never names a mirror itself.

ZEL_APT_DIR="$ZEL_CACHE/apt"

# Prints "URI KEYRING" of the machine's main Debian archive (not -security).
system_archive() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -r "$f" ] || continue
        # deb822 stanzas are separated by blank lines.
        awk 'BEGIN { RS=""; FS="\n" }
             {
               uri=""; key=""; suites=""
               for (i = 1; i <= NF; i++) {
                 if ($i ~ /^URIs:/)      { uri=$i;    sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*$/, "", uri) }
                 if ($i ~ /^Signed-By:/) { key=$i;    sub(/^Signed-By:[ \t]*/, "", key) }
                 if ($i ~ /^Suites:/)    { suites=$i }
               }
               if (uri != "" && suites !~ /security/ && uri !~ /security/) { print uri, key; exit }
             }' "$f"
    done | head -n1 | grep . && return 0
    # One-line format: "deb [signed-by=...] URI suite components".
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
        | awk '$1 == "deb" && $0 !~ /security/ {
                 key=""; uri=""
                 for (i = 2; i <= NF; i++) {
                   if ($i ~ /signed-by=/) { key=$i; sub(/.*signed-by=/, "", key); sub(/\].*/, "", key) }
                   else if ($i ~ /^[a-z]+:\/\//) { uri=$i; break }
                 }
                 if (uri != "") { print uri, key; exit }
               }'
}

# Sets the caller's uri and key to the machine's main Debian archive and the keyring that signs
# it (Debian's own where the sources name none).
read_system_archive() {
    local archive
    archive="$(system_archive)" || true
    [ -n "$archive" ] || die "no Debian archive found in the system's apt sources"
    uri="${archive%% *}"
    key="${archive#* }"
    [ "$key" = "$uri" ] && key=""
    [ -n "$key" ] || key=/usr/share/keyrings/debian-archive-keyring.gpg
}

# Writes the private configuration and refreshes its source lists (once a day).
private_apt_prepare() {
    local uri key
    read_system_archive

    mkdir -p "$ZEL_APT_DIR/lists/partial" "$ZEL_APT_DIR/cache/archives/partial" "$ZEL_APT_DIR/parts"
    printf 'deb-src [signed-by=%s] %s trixie main\n' "$key" "$uri" > "$ZEL_APT_DIR/sources.list"

    if [ -z "$(find "$ZEL_APT_DIR/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null)" ]; then
        say "reading trixie's source index through the private apt configuration"
        private_apt update -qq
    fi
}

private_apt() {
    apt-get \
        -o Dir::Etc::SourceList="$ZEL_APT_DIR/sources.list" \
        -o Dir::Etc::SourceParts="$ZEL_APT_DIR/parts" \
        -o Dir::State::Lists="$ZEL_APT_DIR/lists" \
        -o Dir::Cache="$ZEL_APT_DIR/cache" \
        -o APT::Sandbox::User=root \
        "$@"
}

# A second private configuration, for Debian's binary packages of another architecture (the arm64
# sysroot): this machine's release, its own lists and cache, and an empty dpkg status, so that apt
# resolves dependencies as for a new system and never reads or changes this machine's packages.
# Downloads are checked against the archive's signed indexes, as apt always does.
private_apt_foreign_prepare() {
    local arch="$1" uri key suite dir
    read_system_archive
    suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    [ -n "$suite" ] || die "this system names no release"

    dir="$ZEL_CACHE/apt-$arch"
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts" "$dir/state"
    : > "$dir/state/status"
    printf 'deb [arch=%s signed-by=%s] %s %s main\n' "$arch" "$key" "$uri" "$suite" > "$dir/sources.list"

    if [ -z "$(find "$dir/lists" -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null)" ]; then
        say "reading $suite's $arch package index through a private apt configuration"
        private_apt_foreign "$arch" update -qq
    fi
}

private_apt_foreign() {
    local arch="$1"; shift
    local dir="$ZEL_CACHE/apt-$arch"
    apt-get \
        -o APT::Architecture="$arch" \
        -o APT::Architectures="$arch" \
        -o Dir::Etc::SourceList="$dir/sources.list" \
        -o Dir::Etc::SourceParts="$dir/parts" \
        -o Dir::Etc::Preferences="$dir/parts/none" \
        -o Dir::Etc::PreferencesParts="$dir/parts" \
        -o Dir::State="$dir/state" \
        -o Dir::State::Lists="$dir/lists" \
        -o Dir::State::status="$dir/state/status" \
        -o Dir::Cache="$dir/cache" \
        -o APT::Sandbox::User=root \
        "$@"
}
