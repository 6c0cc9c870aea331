#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the Release plug-in, installs it into the per-user
# VST3 folder and shows it working.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh"
source "$ZEL_ROOT/scripts/lib/configure.sh"

# Only what a user runs: the plug-in in every format and the command-line host (the test command
# builds the tests in the same tree).
configure_and_build_targets "$ZEL_BUILD" "ZelMulvo_All mulvo-host" -DCMAKE_BUILD_TYPE=Release
bundle="$HOME/.vst3/ZEL MULVO.vst3"
[ -f "$bundle/Contents/Resources/moduleinfo.json" ] || die "the bundle was not installed at $bundle"

show_plugin_working "$ZEL_BUILD" "$bundle"
say "installed: $bundle"
