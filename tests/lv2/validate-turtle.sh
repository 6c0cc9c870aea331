#!/usr/bin/env bash
# The bundle's Turtle against the LV2 schemas (lv2_validate runs sord_validate
# on them): every class, property, domain and range the bundle uses must be what the schemas say.
set -euo pipefail
source "$(dirname "$0")/lv2-test-support.sh"

bundle="$1"
require_tools lv2_validate sord_validate
[ -f "$bundle/manifest.ttl" ] || { echo "no LV2 bundle at $bundle"; exit 1; }

files=("$bundle"/*.ttl)
echo "validating ${files[*]##*/}"
report="$(lv2_validate "${files[@]}" 2>&1)" && status=0 || status=$?
echo "$report" | grep -v '^Skipping file ' || true

if [ "$status" -ne 0 ] || echo "$report" | grep -q '^error:'; then
    echo "the bundle's Turtle does not validate"
    exit 1
fi
