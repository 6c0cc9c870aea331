#!/usr/bin/env bash
# The long run: builds the Release tree's ZelMulvoLongRun and streams an hour of generated hum
# and noise (48 kHz stereo, all eight stages, parameters automated without pause) through the
# processor, then five minutes of silence. Prints wall time, frames, max |output| and the filter
# state check; exits non-zero when a check fails. Extra arguments go to the executable, e.g.
#     scripts/long-run.sh --minutes 10 --seed 7
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

bash "$ZEL_ROOT/scripts/install-deps.sh"
source "$ZEL_ROOT/scripts/lib/configure.sh"

configure_preset release
build_preset release ZelMulvoLongRun
runner="$ZEL_BUILD/tests/stress/ZelMulvoLongRun"
[ -x "$runner" ] || die "ZelMulvoLongRun was not built"

say "streaming (an hour of audio takes under a minute on one core)"
"$runner" "$@"
