#!/usr/bin/env bash
# Fetches Debian's source package of JUCE 8 (trixie), applies Debian's patches
# (they make JUCE use the system zlib, libjpeg and libpng) and leaves the tree
# in the cache. Prints the tree's path. Does nothing when it is already there.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/private-apt.sh"

JUCE_VERSION="${ZEL_JUCE_DEB_VERSION:-8.0.6+ds-2}"
tree="$ZEL_CACHE/juce-${JUCE_VERSION}"

if [ ! -f "$tree/CMakeLists.txt" ]; then
    private_apt_prepare
    work="$ZEL_CACHE/download/juce"
    rm -rf "$work" && mkdir -p "$work"
    say "downloading Debian's juce ${JUCE_VERSION} source package"
    (cd "$work" && private_apt source --download-only -qq "juce=${JUCE_VERSION}")
    rm -rf "$tree.partial"
    dpkg-source --no-check -x "$work"/juce_*.dsc "$tree.partial" >&2
    mv "$tree.partial" "$tree"
    rm -rf "$work"
fi
echo "$tree"
