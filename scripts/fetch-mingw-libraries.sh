#!/usr/bin/env bash
# What the Windows build needs beyond Debian 12's MinGW-w64 10, made once into the cache:
#  - the Direct2D 1.1-1.3 and UI Automation headers that JUCE 8 includes and mingw-w64 10 lacks or
#    leaves nearly empty, taken from mingw-w64 12's source (Debian trixie);
#  - libpng and libjpeg built as static MinGW libraries from their Debian sources (Debian ships
#    zlib for MinGW, libz-mingw-w64-dev, but neither of these).
# Every tarball is pinned by name and SHA-256 and found through the private apt configuration.
# Prints the prefix that holds include/ and lib/.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/private-apt.sh"

# source package, upstream tarball, its SHA-256
tarballs=(
    "mingw-w64 mingw-w64_12.0.0.orig.tar.bz2 cc41898aac4b6e8dd5cffd7331b9d9515b912df4420a3a612b5ea2955bbeed2f"
    "libpng1.6 libpng1.6_1.6.48.orig.tar.gz b17e99026055727e8cba99160c3a9a7f9af788e9f786daeadded5a42243f1dd0"
    "libjpeg-turbo libjpeg-turbo_2.1.5.orig.tar.gz 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c"
)

# The headers taken from mingw-w64 12, beside (not instead of) mingw-w64 10's: the C runtime's
# headers must stay those of the runtime the compiler links.
newer_headers=(
    d2d1.h d2d1_1.h d2d1_1helper.h d2d1_2.h d2d1_2helper.h d2d1_3.h d2d1_3helper.h d2d1helper.h
    d2d1effects.h d2d1effects_1.h d2d1effects_2.h d2d1effecthelpers.h d2d1svg.h d2dbasetypes.h
    d3d11_1.h d3d11_2.h d3d11_3.h d3d11_4.h dcomp.h dcomptypes.h dcompanimation.h
    dwrite_3.h dxgi1_3.h dxgi1_4.h dxgi1_5.h dxgi1_6.h
    uiautomation.h uiautomationclient.h uiautomationcore.h uiautomationcoreapi.h
)

prefix="$ZEL_CACHE/mingw-w64-x86_64"
toolchain="$ZEL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake"

fetch_tarball() {
    local package="$1" name="$2" sum="$3" dest="$4" url
    url="$(private_apt source --print-uris -qq "$package" | awk -v n="$name" '$2 == n { gsub("\047", "", $1); print $1 }')"
    [ -n "$url" ] || die "$name is no longer in the source index of $package; pin the version the index holds"
    curl -fsSL --retry 3 -o "$dest/$name" "$url"
    echo "$sum  $dest/$name" | sha256sum -c --quiet - || die "checksum mismatch for $name"
}

build_static_library() {
    local source="$1"; shift
    cmake -S "$source" -B "$source/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix.partial" \
        -DCMAKE_C_FLAGS="-O2" "$@" >&2
    nice -n 10 cmake --build "$source/build" -j"$(nproc)" >&2
    cmake --install "$source/build" >&2
}

complete=yes
for file in lib/libpng.a lib/libjpeg.a include/jpegint.h "${newer_headers[@]/#/include/}"; do
    [ -f "$prefix/$file" ] || complete=no
done

if [ "$complete" = no ]; then
    private_apt_prepare
    work="$ZEL_CACHE/download/mingw-w64-x86_64"
    rm -rf "$work" "$prefix.partial" && mkdir -p "$work" "$prefix.partial/include"
    for entry in "${tarballs[@]}"; do
        read -r package name sum <<< "$entry"
        say "downloading $name"
        fetch_tarball "$package" "$name" "$sum" "$work"
        mkdir -p "$work/$package"
        tar -xf "$work/$name" -C "$work/$package" --strip-components=1
    done

    for header in "${newer_headers[@]}"; do
        cp "$work/mingw-w64/mingw-w64-headers/include/$header" "$prefix.partial/include/" \
            || die "mingw-w64 12 has no $header"
    done

    say "building libjpeg for Windows"
    build_static_library "$work/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    # JUCE's JPEG loader reads libjpeg's internal header too, as Debian's libjpeg-dev installs it.
    cp "$work/libjpeg-turbo/jpegint.h" "$prefix.partial/include/"
    say "building libpng for Windows"
    build_static_library "$work/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_TOOLS=OFF -DPNG_EXECUTABLES=OFF -DZEL_MINGW_PREFIX="$prefix.partial"
    # libpng names its static library after its version; JUCE's link line asks for png.
    [ -f "$prefix.partial/lib/libpng.a" ] || cp "$prefix.partial"/lib/libpng16*.a "$prefix.partial/lib/libpng.a"

    rm -rf "$work" "$prefix"
    mv "$prefix.partial" "$prefix"
fi
echo "$prefix"
