#!/usr/bin/env bash
# The arm64 sysroot the cross-compiler builds against and qemu-user runs in: Debian 12's arm64
# packages that the plug-in, mulvo-host and their tests compile and link against, with everything
# they depend on, unpacked with dpkg-deb into the cache. This machine gets no second dpkg
# architecture and none of its packages change.
#
# apt resolves the dependencies from an empty status through a private configuration and checks
# every download against the archive's signed indexes; the sysroot records what it holds in
# packages.txt (name and version a line), and a dpkg database of its own under var/lib/dpkg
# (status, file lists with the sysroot's paths, symbols and shlibs files), which dpkg-shlibdeps and
# the package tests read with --admindir.
#
# Made once (about two minutes and 40 MB of downloads); made again, at the same path, when the list
# below changes (the path is in every compile line, and the compiler cache keys on it). Prints the
# sysroot's path.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/private-apt.sh"

arch=arm64
triple=aarch64-linux-gnu

# What the build compiles against: JUCE's graphics and windowing (as in install-deps.sh), the C
# and C++ runtimes, libsndfile for mulvo-host, Google Test and lilv for the tests.
packages=(
    libc6-dev libstdc++6 libgcc-s1
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libfreetype-dev libfontconfig1-dev libjpeg-dev libpng-dev zlib1g-dev
    libsndfile1-dev libgtest-dev liblilv-dev
    # what JUCE's windowing code opens when present (the package recommends it; its tests look
    # for it here)
    libxss1
)

suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
sysroot="$ZEL_CACHE/sysroot-$suite-$arch"
requested="$(printf '%s\n' "${packages[@]}")"

if [ ! -f "$sysroot/packages.txt" ] || [ "$(cat "$sysroot/requested.txt" 2> /dev/null)" != "$requested" ]; then
    private_apt_foreign_prepare "$arch"
    work="$ZEL_CACHE/download/sysroot-$arch"
    rm -rf "$work" "$sysroot.partial" && mkdir -p "$work" "$sysroot.partial/var/lib/dpkg/info"

    # Every package the list needs on a system that has nothing yet, with the version the index
    # holds.
    private_apt_foreign "$arch" -s -qq install --no-install-recommends "${packages[@]}" \
        | awk '$1 == "Inst" { gsub(/[()]/, "", $3); print $2, $3 }' | sort > "$work/resolved"
    [ -s "$work/resolved" ] || die "apt resolved no packages for the $arch sysroot"

    say "downloading $(wc -l < "$work/resolved") $arch packages for the sysroot"
    # shellcheck disable=SC2046 # one argument per package
    (cd "$work" && private_apt_foreign "$arch" download -qq $(awk '{ print $1 "=" $2 }' "$work/resolved")) >&2

    db="$sysroot.partial/var/lib/dpkg"
    : > "$db/status"
    printf 'amd64\n%s\n' "$arch" > "$db/arch"
    # The layout that names a file list after its package's architecture (dpkg's own since 1.16).
    echo 1 > "$db/info/format"
    for deb in "$work"/*.deb; do
        name="$(dpkg-deb -f "$deb" Package)"
        dpkg-deb -x "$deb" "$sysroot.partial"
        # The database names a package's files after its architecture when more than one
        # architecture may install it (Multi-Arch: same), as dpkg does.
        entry="$name"
        [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ] && entry="$name:$(dpkg-deb -f "$deb" Architecture)"
        dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$' \
            | sed "s|^|$sysroot|" > "$db/info/$entry.list"
        control="$(mktemp -d)"
        dpkg-deb -e "$deb" "$control"
        for file in symbols shlibs; do
            [ -f "$control/$file" ] && cp "$control/$file" "$db/info/$entry.$file"
        done
        rm -rf "$control"
        { dpkg-deb -f "$deb"; echo "Status: install ok installed"; echo; } >> "$db/status"
    done

    # Links that point at an absolute path point at this machine's files: make them relative,
    # inside the sysroot.
    find "$sysroot.partial" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
        target="$(readlink "$link")"
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot.partial$target")" "$link"
    done

    # The C runtime's linker scripts and pkg-config files name absolute paths; both the linker
    # and pkg-config (PKG_CONFIG_SYSROOT_DIR) put the sysroot in front of them.
    [ -f "$sysroot.partial/usr/lib/$triple/libc.so" ] || die "the sysroot has no C library"

    echo "$requested" > "$sysroot.partial/requested.txt"
    cp "$work/resolved" "$sysroot.partial/packages.txt"
    rm -rf "$work" "$sysroot"
    mv "$sysroot.partial" "$sysroot"
fi
echo "$sysroot"
