#!/usr/bin/env bash
# The installer as a user runs it, in a fresh Wine prefix of its own: a silent install puts the
# bundle where VST3 hosts on Windows look and registers the uninstaller in Windows' list of
# programs; Steinberg's validator passes the installed bundle; the silent uninstall leaves no
# file, folder or registry entry that the install made.
#
#   installer-round-trip.sh INSTALLER BUNDLE VALIDATOR PREFIX
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 INSTALLER BUNDLE VALIDATOR PREFIX" >&2; exit 2; }
installer="$1" bundle="$2" validator="$3"
export WINEPREFIX="$4" WINEDEBUG=-all DISPLAY=
export WINEDLLOVERRIDES="mscoree,mshtml="

name="$(basename "$bundle")"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'"${name%.vst3}"
drive="$WINEPREFIX/drive_c"
installed="$drive/Program Files/Common Files/VST3/$name"

# Everything on the drive but the scratch folders Wine and the installer use.
snapshot() {
    (cd "$drive" && find . -path '*/Temp' -prune -o -path './windows/temp' -prune -o -print | LC_ALL=C sort)
}

rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
snapshot > "$WINEPREFIX.before"

wine "$installer" /S
wineserver -w

failed=0
for file in "Contents/x86_64-win/$name" Contents/Resources/moduleinfo.json; do
    cmp -s "$bundle/$file" "$installed/$file" && echo "installed: $file" \
        || { echo "not installed as built: $installed/$file"; failed=1; }
done

entry="$(wine reg query "$key" 2>/dev/null | tr -d '\r' || true)"
for value in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString; do
    grep -q "$value" <<< "$entry" || { echo "the uninstall entry lacks $value"; failed=1; }
done
grep -E 'DisplayName|DisplayVersion|Publisher' <<< "$entry" || true

wine "$validator" -e "C:\\Program Files\\Common Files\\VST3\\$name" > "$WINEPREFIX.validator.log" 2>&1 \
    && grep -E 'tests passed' "$WINEPREFIX.validator.log" \
    || { cat "$WINEPREFIX.validator.log"; echo "the validator failed the installed bundle"; failed=1; }

uninstaller="$(sed -n 's/.*QuietUninstallString.*REG_SZ *"\(.*\)" \/S$/\1/p' <<< "$entry")"
[ -n "$uninstaller" ] || { echo "no uninstaller registered"; exit 1; }
wine "$uninstaller" /S
wineserver -w

snapshot > "$WINEPREFIX.after"
if ! diff "$WINEPREFIX.before" "$WINEPREFIX.after"; then
    echo "the uninstall left the files above (> added, < removed)"; failed=1
fi
if wine reg query "$key" >/dev/null 2>&1; then
    echo "the uninstall left the registry key $key"; failed=1
fi
if grep -l "${name%.vst3}" "$WINEPREFIX"/*.reg; then
    echo "the registry still names the plug-in"; failed=1
fi

[ $failed -eq 0 ] && echo "installed, validated and uninstalled without a trace"
rm -rf "$WINEPREFIX" "$WINEPREFIX".before "$WINEPREFIX".after
exit $failed
