#!/usr/bin/env bash
# Installs the package the DebianPackage test made with apt, uses it as users and hosts would,
# removes it with --purge and checks that nothing of it remains. A user's own copies in ~/.vst3
# and ~/.lv2 must come through untouched.
#
#   install-and-remove.sh BUILD_TREE VERSION BUILT_VST3_BUNDLE [validator=PATH] [lv2=URI]
set -euo pipefail
source "$(dirname "$0")/package-checks.sh"

build="$1" version="$2" built_bundle="$3"; shift 3
validator="" lv2_uri=""
for check in "$@"; do
    case "$check" in
        validator=*) validator="${check#validator=}" ;;
        lv2=*)       lv2_uri="${check#lv2=}" ;;
        *)           fail "unknown check $check" ;;
    esac
done
system_bundle="/usr/lib/vst3/ZEL MULVO.vst3"
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600)

require_root
require_tools apt-get runuser
deb="$(package_file "$build" "$version")"
[ -f "$deb" ] || fail "no package at $deb (the DebianPackage test makes it)"
package_known_to_dpkg \
    && skip "zel-mulvo is already installed on this machine; the test would replace it (apt remove --purge zel-mulvo)"

# The user's own copies, if any, byte for byte and with their times.
users_copy() {
    local copy
    for copy in "$HOME/.vst3/ZEL MULVO.vst3" "$HOME/.lv2/ZEL MULVO.lv2"; do
        [ -d "$copy" ] || continue
        find "$copy" -exec stat -c '%n %s %Y %a' {} + | sort
        find "$copy" -type f -exec sha256sum {} + | sort
    done
}
before_copy="$(users_copy)"

# Which of the package's paths are there before it comes (folders such as /usr/bin): after the
# purge exactly these must remain.
paths="$(package_paths "$deb")"
present_before="$(present_paths "$paths")"

work="$(mktemp -d)"
chmod 755 "$work"
installed=0
cleanup() {
    [ "$installed" -eq 1 ] && "${apt_get[@]}" remove --purge zel-mulvo > /dev/null 2>&1
    rm -rf "$work" "$(dirname "$copy")"
}
copy="$(readable_copy "$deb")"
trap cleanup EXIT

step "apt-get install $deb"
installed=1
"${apt_get[@]}" install "$copy" || fail "apt-get could not install the package"
[ "$(command -v mulvo-host)" = /usr/bin/mulvo-host ] || fail "mulvo-host is not on the PATH from /usr/bin"

step "an ordinary user with no copy of their own renders through the system's bundle"
user_home="$work/nobody"
mkdir -p "$user_home" && chown nobody "$user_home"
as_nobody=(runuser -u nobody -- env HOME="$user_home" PATH=/usr/bin:/bin)
(cd "$user_home" && check_render_through_system_bundle "$user_home" "${as_nobody[@]}")
"${as_nobody[@]}" mulvo-host plot "$user_home/response.png" > /dev/null || fail "mulvo-host plot failed"

step "the user's own copy comes first, and --bundle beats both"
mkdir -p "$user_home/.vst3"
cp -r "$built_bundle" "$user_home/.vst3/"
chown -R nobody "$user_home/.vst3"
info="$("${as_nobody[@]}" mulvo-host info)" || fail "mulvo-host info failed"
grep -qx "bundle      $user_home/.vst3/ZEL MULVO.vst3" <<< "$info" \
    || fail "mulvo-host did not prefer the user's ~/.vst3 copy"
info="$("${as_nobody[@]}" mulvo-host info --bundle "$system_bundle")" || fail "mulvo-host info --bundle failed"
grep -qx "bundle      $system_bundle" <<< "$info" || fail "--bundle did not win over the user's copy"

ardour_scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ -x "$ardour_scanner" ]; then
    step "Ardour's VST3 scanner, run by an ordinary user, on the installed bundle"
    "${as_nobody[@]}" XDG_CACHE_HOME="$user_home/.cache" XDG_CONFIG_HOME="$user_home/.config" \
        LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$ardour_scanner" --force "$system_bundle" > "$work/scan.log" 2>&1 \
        || { cat "$work/scan.log"; fail "Ardour's scanner failed on $system_bundle"; }
    grep -qs 'name="ZEL MULVO" vendor="ZEL Audio"' "$user_home"/.cache/ardour7/vst/*.v3i \
        || { cat "$work/scan.log"; fail "Ardour's scanner did not record ZEL MULVO"; }
fi

if [ -n "$validator" ]; then
    step "Steinberg's validator on the installed bundle"
    (cd "$work" && HOME="$work" "$validator" -e "$system_bundle" > "$work/validator.log" 2>&1) \
        || { tail -n 40 "$work/validator.log"; fail "the validator failed on $system_bundle"; }
    grep -E 'Result:|passed|failed' "$work/validator.log" | tail -n 3
fi

if [ -n "$lv2_uri" ]; then
    step "an LV2 host finds the installed LV2 bundle"
    [ -f "/usr/lib/lv2/ZEL MULVO.lv2/manifest.ttl" ] || fail "no LV2 bundle in /usr/lib/lv2"
    if command -v lv2ls > /dev/null; then
        plugins="$(env -u LV2_PATH HOME="$user_home" lv2ls)" || fail "lv2ls failed"
        grep -qx "$lv2_uri" <<< "$plugins" || fail "lv2ls does not list $lv2_uri"
    fi
fi

step "apt-get remove --purge zel-mulvo"
"${apt_get[@]}" remove --purge zel-mulvo || fail "apt-get could not remove the package"
installed=0
package_known_to_dpkg && fail "dpkg still knows zel-mulvo after the purge"
present_after="$(present_paths "$paths")"
diff -u <(echo "$present_before") <(echo "$present_after") \
    || fail "the purge left files of the package behind (+ lines)"

[ "$(users_copy)" = "$before_copy" ] || fail "the user's own copy in ~/.vst3 or ~/.lv2 changed"
step "installed, used, purged; nothing left, the user's own copies untouched"
