#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the Release plug-in, installs it into the per-user
# VST3 and LV2 folders and shows it working.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh"
source "$ZEL_ROOT/scripts/lib/configure.sh"

# Only what a user runs: the plug-in in every format and the command-line host (the test command
# builds the tests in the same tree). This command alone has the tree copy the bundles into the
# per-user folders after each build; configuring the tree from its preset again stops that.
configure_preset release -DZEL_INSTALL_PLUGIN=ON
build_preset release "ZelMulvo_All mulvo-host"
bundle="$HOME/.vst3/ZEL MULVO.vst3"
lv2_bundle="$HOME/.lv2/ZEL MULVO.lv2"
[ -f "$bundle/Contents/Resources/moduleinfo.json" ] || die "the bundle was not installed at $bundle"
[ -f "$lv2_bundle/manifest.ttl" ] && [ -f "$lv2_bundle/dsp.ttl" ] || die "the LV2 bundle was not installed at $lv2_bundle"

show_plugin_working "$ZEL_BUILD" "$bundle"
say "installed: $bundle"
say "installed: $lv2_bundle"
