#!/usr/bin/env bash
# Builds the Debian package from this checkout and checks it with lintian; prints its path,
# build/package/zel-mulvo_<version>_<arch>.deb.
#
# The package is packed by CPack from the Release tree (build/, the tree build.sh and test.sh
# use): only what the package holds is built (the bundles and mulvo-host, no tests), and ccache
# supplies the JUCE objects any earlier build on this machine compiled. Install the result with
#     sudo apt install ./build/package/zel-mulvo_*.deb
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh" --with-packaging-tools
source "$ZEL_ROOT/scripts/lib/configure.sh"

# Making a package installs nothing for whoever makes it: the release preset does not copy the
# bundles into ~/.vst3 and ~/.lv2 after each build.
configure_preset release
build_preset release package_contents

say "packing"
mkdir -p "$ZEL_BUILD/package"
rm -f "$ZEL_BUILD"/package/zel-mulvo_*.deb
cpack --config "$ZEL_BUILD/CPackConfig.cmake" -B "$ZEL_BUILD/package" > "$ZEL_BUILD/package/cpack.log" 2>&1 \
    || { cat "$ZEL_BUILD/package/cpack.log" >&2; die "cpack failed"; }
deb="$(find "$ZEL_BUILD/package" -maxdepth 1 -name 'zel-mulvo_*.deb' | head -n 1)"
[ -f "$deb" ] || die "cpack made no package"

say "checking it with lintian"
lintian --fail-on error,warning "$deb" >&2 || die "lintian reports errors or warnings"

say "Depends: $(dpkg-deb -f "$deb" Depends)"
say "Recommends: $(dpkg-deb -f "$deb" Recommends)"
say "$(du -k "$deb" | cut -f1) KiB; install it with: sudo apt install $deb"
echo "$deb"
