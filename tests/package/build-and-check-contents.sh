#!/usr/bin/env bash
# Packs the build tree with CPack, as scripts/package.sh does, and checks the package the way
# Debian checks one: what it holds, what it depends on, and lintian.
#
#   build-and-check-contents.sh BUILD_TREE VERSION BUNDLE... (each bundle: INSTALL_FOLDER=BUILT_BUNDLE)
set -euo pipefail
source "$(dirname "$0")/package-checks.sh"

build="$1" version="$2"; shift 2
require_tools cpack dpkg-deb dpkg-shlibdeps file readelf strings

step "packing $build"
mkdir -p "$build/package"
rm -f "$build"/package/zel-mulvo_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build/package" > "$build/package/cpack.log" 2>&1 \
    || { cat "$build/package/cpack.log"; fail "cpack failed"; }
deb="$(package_file "$build" "$version")"
[ -f "$deb" ] || fail "cpack made no $deb"

step "control fields"
dpkg-deb -f "$deb" Package Version Architecture Maintainer Installed-Size Depends Section
[ "$(dpkg-deb -f "$deb" Package)" = zel-mulvo ] || fail "the package is not called zel-mulvo"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not the project's, $version"
architecture="${ZEL_PACKAGE_ARCHITECTURE:-$(dpkg --print-architecture)}"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "the package is not for $architecture"
depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$depends" ] || fail "the package declares no dependencies"
if grep -q -- '-dev$' <<< "$(package_names "$depends")"; then
    fail "the package depends on a development package: $depends"
fi

step "contents"
# Exactly the built bundles in their system folders, the tool, its man page and the documents:
# nothing of JUCE's, no test, no build-tree path.
expected="$(mktemp)" actual="$(mktemp)" tree="$(mktemp -d)"
trap 'rm -rf "$expected" "$actual" "$tree"' EXIT
{
    for pair in "$@"; do
        folder="${pair%%=*}" bundle="${pair#*=}"
        [ -d "$bundle" ] || fail "no built bundle at $bundle"
        (cd "$(dirname "$bundle")" && find "$(basename "$bundle")" -type f) | sed "s|^|$folder/|"
    done
    printf '%s\n' /usr/bin/mulvo-host /usr/share/man/man1/mulvo-host.1.gz \
        /usr/share/doc/zel-mulvo/README.md /usr/share/doc/zel-mulvo/copyright \
        /usr/share/doc/zel-mulvo/changelog.gz \
        /usr/share/doc/zel-mulvo/docs/editor.png /usr/share/doc/zel-mulvo/docs/response.png \
        /usr/share/doc/zel-mulvo/docs/subtraction-spectra.png
} | sort > "$expected"
dpkg-deb -x "$deb" "$tree"
(cd "$tree" && find . -type f -o -type l) | sed 's|^\.||' | sort > "$actual"
diff -u "$expected" "$actual" || fail "the package holds other files than expected (- missing, + extra)"

step "binaries: built for $architecture, stripped, every library they load named in Depends"
# The machine readelf names for each architecture the package is built for.
case "$architecture" in
    amd64) machine="Advanced Micro Devices X86-64" ;;
    arm64) machine="AArch64" ;;
    *)     fail "no machine known for $architecture" ;;
esac
while IFS= read -r -d '' binary; do
    description="$(file -b "$binary")"
    case "$description" in ELF*) ;; *) continue ;; esac
    grep -q ', stripped' <<< "$description" || fail "${binary#"$tree"} is not stripped"
    [ "$(readelf -h "$binary" | sed -n 's/^ *Machine: *//p')" = "$machine" ] \
        || fail "${binary#"$tree"} is not built for $architecture"
    for soname in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        library="$(library_path "$soname")"
        [ -n "$library" ] || fail "${binary#"$tree"} needs $soname, which this system does not have"
        owner="$(package_owning "$library")" || fail "$soname ($library) belongs to no package"
        grep -qxF "$owner" <<< "$(package_names "$depends")" \
            || fail "${binary#"$tree"} needs $soname from $owner, which Depends does not name"
        printf '  %-40s %-28s %s\n' "${binary#"$tree"}" "$soname" "$owner"
    done
done < <(find "$tree" -type f -print0)

step "binaries: every library they open at run time (JUCE's X11) named in Depends or Recommends"
recommends="$(dpkg-deb -f "$deb" Recommends)"
for soname in $(find "$tree" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF" && strings -a "$1"' sh {} \; \
                | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' | sort -u); do
    library="$(library_path "$soname")"
    [ -n "$library" ] || fail "the binaries name $soname, which this system does not have"
    owner="$(package_owning "$library")" || fail "$soname ($library) belongs to no package"
    grep -qxF "$owner" <<< "$(package_names "$depends, $recommends")" \
        || fail "the binaries open $soname from $owner, which neither Depends nor Recommends names"
done
echo "  Recommends: $recommends"

step "the man page documents every option of --help"
man_page="$(zcat "$tree/usr/share/man/man1/mulvo-host.1.gz" | sed 's/\\-/-/g')"
for option in $("${package_emulator[@]}" "$tree/usr/bin/mulvo-host" --help | grep -oE -- '--[a-z-]+' | sort -u); do
    grep -q -- "$option" <<< "$man_page" || fail "the man page does not mention $option"
done

step "lintian"
command -v lintian > /dev/null || skip "the package is made, but lintian is not installed (scripts/install-deps.sh --with-test-tools)"
# Errors and warnings fail the test. A warning kept on purpose would be overridden, with its
# reason, in an overrides file the package installs in /usr/share/lintian/overrides.
lintian --display-info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

step "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
