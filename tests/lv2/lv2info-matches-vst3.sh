#!/usr/bin/env bash
# What lilv's lv2info shows of the LV2 bundle against what a VST3 host sees of the VST3 bundle
# (mulvo-host info): one control input port per parameter, the parameter ID as its symbol, the
# same name, range and default, whole numbers and switches marked as such, the unit of the value's
# text as the port's unit, and one preset per program, with its name.
set -euo pipefail
source "$(dirname "$0")/lv2-test-support.sh"

bundle="$1" mulvo_host="$2" vst3_bundle="$3" uri="$4"
require_tools lv2info sordi
use_build_bundle "$bundle"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

lv2info "$uri" > "$work/lv2info.txt"
"$mulvo_host" info --bundle "$vst3_bundle" > "$work/vst3.txt"

# The VST3's parameters with string IDs: ID, name, default, minimum, maximum, kind, unit.
awk '
    /^parameters/ { inside = 1; getline; next }
    inside && NF == 0 { inside = 0 }
    inside && $1 !~ /^[0-9]+$/ {
        id = $1; name = $2; rest = $0; sub(/^ *[^ ]+ +[^ ]+ +/, "", rest)
        numbers = rest; gsub(/[^0-9.]+/, " ", numbers); n = split(numbers, v, " ")
        kind = rest ~ /whole numbers/ ? "integer" : rest ~ /\(Off\)/ ? "toggled" : "continuous"
        unit = rest ~ /^[0-9.]+ Hz/ ? "hz" : rest ~ /^[0-9.]+ dB/ ? "db" : "-"
        default = rest ~ /^Off/ ? 0 : rest ~ /^On/ ? 1 : v[1]
        print id, name, default + 0, v[n - 1] + 0, v[n] + 0, kind, unit
    }' "$work/vst3.txt" | sort > "$work/vst3-parameters.txt"

# The LV2 control input ports, the same fields (the unit from the bundle's own Turtle).
sordi -o ntriples - file:///bundle/ < "$bundle/dsp.ttl" | awk '
    function literal() { match($0, /"[^"]*"/); return substr($0, RSTART + 1, RLENGTH - 2) }
    $2 == "<http://lv2plug.in/ns/lv2core#symbol>" { symbol[$1] = literal() }
    $2 == "<http://lv2plug.in/ns/extensions/units#unit>" { unit[$1] = $3; sub(/.*#/, "", unit[$1]); sub(/>$/, "", unit[$1]) }
    END { for (port in symbol) print symbol[port], (port in unit) ? unit[port] : "-" }' | sort > "$work/lv2-units.txt"

awk '
    /^\tPort [0-9]+:/ { port = 1; control = input = 0; symbol = name = ""; kind = "continuous"; next }
    port && /lv2core#ControlPort/ { control = 1 }
    port && /lv2core#InputPort/ { input = 1 }
    port && /Symbol:/ { symbol = $2 }
    port && /Name:/ { name = $0; sub(/^[^:]*: */, "", name) }
    port && /Minimum:/ { minimum = $2 }
    port && /Maximum:/ { maximum = $2 }
    port && /Default:/ { default = $2 }
    port && /lv2core#integer/ { kind = "integer" }
    port && /lv2core#toggled/ { kind = "toggled" }
    port && NF == 0 && symbol != "" {
        if (control && input && symbol !~ /^(freeWheeling|enabled)$/)
            print symbol, name, default + 0, minimum + 0, maximum + 0, kind
        symbol = ""
    }
    END { if (control && input && symbol != "" && symbol !~ /^(freeWheeling|enabled)$/) print symbol, name, default + 0, minimum + 0, maximum + 0, kind }
' "$work/lv2info.txt" | sort | join - "$work/lv2-units.txt" > "$work/lv2-parameters.txt"

echo "VST3 parameters (ID name default minimum maximum kind unit):"
sed 's/^/  /' "$work/vst3-parameters.txt"
echo "LV2 control input ports (symbol name default minimum maximum kind unit):"
sed 's/^/  /' "$work/lv2-parameters.txt"

failed=0
if ! diff -u "$work/vst3-parameters.txt" "$work/lv2-parameters.txt"; then
    echo "the LV2 ports differ from the VST3 parameters"
    failed=1
fi
[ -s "$work/vst3-parameters.txt" ] || { echo "read no parameters from mulvo-host info"; failed=1; }

# The class hosts file the plug-in under. lilv names classes from the LV2 core's own list (lv2-dev
# installs it), so that bundle joins the search path, and nothing else of the system's.
mkdir "$work/core"
ln -s /usr/lib/lv2/core.lv2 "$work/core/core.lv2"
class="$(LV2_PATH="$LV2_PATH:$work/core" lv2info "$uri" | awk '/^\tClass:/ && !found { sub(/^\tClass: */, ""); print; found = 1 }')"
echo "LV2 class: $class"
[ "$class" = "Filter Plugin" ] || { echo "the LV2 class is \"$class\", not \"Filter Plugin\""; failed=1; }

# Programs and presets, by name.
awk '/^programs/ { inside = 1; next } inside && NF { sub(/^ *[0-9]+  /, ""); sub(/  \(current\)$/, ""); print }' \
    "$work/vst3.txt" | sort > "$work/vst3-programs.txt"
awk '/^\tPresets:/ { inside = 1; next } inside && /^\t +[^ ]/ { sub(/^\t +/, ""); print; next } { inside = 0 }' \
    "$work/lv2info.txt" | sort > "$work/lv2-presets.txt"

echo "LV2 presets:"
sed 's/^/  /' "$work/lv2-presets.txt"
if ! diff -u "$work/vst3-programs.txt" "$work/lv2-presets.txt" || [ ! -s "$work/vst3-programs.txt" ]; then
    echo "the LV2 presets differ from the VST3 programs"
    failed=1
fi

exit "$failed"
