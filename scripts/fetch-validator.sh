#!/usr/bin/env bash
# Builds Steinberg's VST3 `validator` from the upstream tarballs of Debian's
# vst3sdk source package (trixie). The package's .dsc is not served, so the
# tarballs are fetched one by one from the addresses and SHA-256 sums that the
# signed source index gives. Prints the validator's path; cached after the first run.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/private-apt.sh"

SDK_VERSION="${ZEL_VST3SDK_DEB_VERSION:-3.7.10.14+~4.13.3-4}"
sdk="$ZEL_CACHE/vst3sdk-${SDK_VERSION%-*}"
validator="$sdk/build/bin/Release/validator"

if [ ! -x "$validator" ]; then
    if [ ! -f "$sdk/CMakeLists.txt" ]; then
        private_apt_prepare
        work="$ZEL_CACHE/download/vst3sdk"
        rm -rf "$work" "$sdk.partial" && mkdir -p "$work" "$sdk.partial"
        say "downloading vst3sdk ${SDK_VERSION} upstream tarballs"
        private_apt source --print-uris -qq "vst3sdk=${SDK_VERSION}" \
            | awk '$2 ~ /orig/ { gsub("\047", "", $1); sub(/^SHA256:/, "", $4); print $1, $2, $4 }' \
            > "$work/files"
        [ -s "$work/files" ] || die "vst3sdk ${SDK_VERSION} is not in the source index"
        while read -r url name sum; do
            curl -fsSL --retry 3 -o "$work/$name" "$url"
            echo "$sum  $work/$name" | sha256sum -c --quiet - || die "checksum mismatch for $name"
            # orig.tar.gz is the top; orig-<part>.tar.gz goes into its folder.
            part="${name##*orig}"; part="${part%.tar.gz}"; part="${part#-}"
            case "$part" in
                "")          dest="$sdk.partial" ;;
                public-sdk)  dest="$sdk.partial/public.sdk" ;;
                vstgui4)     continue ;;
                *)           dest="$sdk.partial/$part" ;;
            esac
            mkdir -p "$dest"
            tar -xzf "$work/$name" -C "$dest" --strip-components=1
        done < "$work/files"
        rm -rf "$work"
        mv "$sdk.partial" "$sdk"
    fi
    say "building Steinberg's validator"
    cmake -S "$sdk" -B "$sdk/build" -DCMAKE_BUILD_TYPE=Release \
        -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF \
        -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ADD_VST3_UTILITIES=OFF \
        -DSMTG_RUN_VST_VALIDATOR=OFF >&2
    cmake --build "$sdk/build" --target validator -j"$(nproc)" >&2
fi
echo "$validator"
