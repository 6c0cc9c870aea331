#!/usr/bin/env bash
# Reads a Windows module's import table and fails unless every DLL it imports is one that Windows
# itself provides: the C++ runtime, libgcc and winpthread are linked in statically, so a host
# loads the plug-in as a single file.
#
#   imports-only-windows-dlls.sh MODULE
set -euo pipefail

[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 MODULE" >&2; exit 2; }

# Windows' own DLLs that a JUCE plug-in may import (the Direct2D/DirectWrite stack, UI, COM,
# networking, the C runtime that ships with Windows).
system_dlls='^(advapi32|comctl32|comdlg32|crypt32|d2d1|d3d11|dbghelp|dcomp|dwmapi|dwrite|dxgi|gdi32|imm32|iphlpapi|kernel32|msvcrt|ole32|oleaut32|rpcrt4|sapi|setupapi|shell32|shlwapi|user32|usp10|uxtheme|version|wininet|winmm|ws2_32|api-ms-win-[a-z0-9-]+)\.dll$'

imports="$(x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ { print tolower($3) }')"
[ -n "$imports" ] || { echo "no import table read from $1" >&2; exit 1; }

foreign="$(grep -Ev "$system_dlls" <<< "$imports" || true)"
if [ -n "$foreign" ]; then
    echo "imports DLLs that Windows does not provide:" $foreign
    exit 1
fi
echo "imports only Windows' own DLLs:" $imports
