#!/usr/bin/env bash
# Builds the Debian package from this checkout and checks it with lintian; prints its path,
# build/package/zel-mulvo_<version>_<arch>.deb.
#
#   scripts/package.sh          the package of this machine's architecture, from the Release tree
#   scripts/package.sh arm64    the arm64 one, from the cross-compiled tree scripts/arm64.sh makes
#                               (build/arm64/package/)
#
# The package is packed by CPack from the tree (build/ for the first, the tree build.sh and test.sh
# use): only what the package holds is built (the bundles and mulvo-host, no tests), and ccache
# supplies the JUCE objects any earlier build on this machine compiled. Install the result with
#     sudo apt install ./build/package/zel-mulvo_*.deb
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-packaging-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"

# Making a package installs nothing for whoever makes it: the release preset does not copy the
# bundles into ~/.vst3 and ~/.lv2 after each build.
preset="${1:-release}"
tree="$(tree_dir "$preset")"
# The arm64 tree is configured by scripts/arm64.sh, which knows its sysroot; its cache keeps it.
[ "$preset" = release ] || [ -f "$tree/CMakeCache.txt" ] || die "configure $tree first (scripts/$preset.sh)"

configure_preset "$preset"
build_preset "$preset" package_contents

say "packing"
mkdir -p "$tree/package"
rm -f "$tree"/package/zel-mulvo_*.deb
cpack --config "$tree/CPackConfig.cmake" -B "$tree/package" > "$tree/package/cpack.log" 2>&1 \
    || { cat "$tree/package/cpack.log" >&2; die "cpack failed"; }
deb="$(find "$tree/package" -maxdepth 1 -name 'zel-mulvo_*.deb' | head -n 1)"
[ -f "$deb" ] || die "cpack made no package"

say "checking it with lintian"
lintian --fail-on error,warning "$deb" >&2 || die "lintian reports errors or warnings"

say "Depends: $(dpkg-deb -f "$deb" Depends)"
say "Recommends: $(dpkg-deb -f "$deb" Recommends)"
say "$(du -k "$deb" | cut -f1) KiB; install it with: sudo apt install $deb"
echo "$deb"
