#!/usr/bin/env bash
# A host that names no X display (DISPLAY unset: a batch job, a server, a CI runner) gets no X
# connection from the plug-in either. Xlib ends a process when an X server it is connected to goes
# away, so a plug-in that connected to a display of its own choosing (:0, where a machine's first
# server runs) tied the host's life to that server: the host died mid-render, or failed after a
# finished render, whenever that server stopped.
#
# The host runs in a network namespace of its own, where an X server listens on :0 (on the
# abstract socket only: no lock file, nothing in /tmp/.X11-unix) and logs every client. The host
# renders a recording through the plug-in twice: with DISPLAY=:0 the plug-in connects (the server
# and its log work, and a host's display is still used), with DISPLAY unset it must not.
#
#   headless-host-opens-no-display.sh mulvo-host MULVO_HOST VST3_BUNDLE
#   headless-host-opens-no-display.sh lv2apply MULVO_HOST LV2_BUNDLE URI
#
# Exits 77, which CTest reports as skipped, where Xvfb is missing or the kernel gives no
# unprivileged user and network namespaces.
set -euo pipefail
source "$(dirname "$0")/../lv2/lv2-test-support.sh"

host="$1" mulvo_host="$2" bundle="$3" uri="${4:-}"

if [ -z "${ZEL_OWN_NETWORK_NAMESPACE:-}" ]; then
    require_tools Xvfb unshare
    if [ "$host" != mulvo-host ]; then
        skip_where_hosts_cannot_load_bundle
        require_tools "$host"
    fi

    if ! unshare --user --map-root-user --net true 2> /dev/null; then
        echo "skipped: this kernel gives no unprivileged user and network namespaces"
        exit "$skipped_exit_code"
    fi

    exec unshare --user --map-root-user --net env ZEL_OWN_NETWORK_NAMESPACE=1 bash "$0" "$@"
fi

work="$(mktemp -d)"
server=""
trap '[ -z "$server" ] || kill "$server" 2> /dev/null; rm -rf "$work"' EXIT

Xvfb :0 -nolock -nolisten unix -nolisten tcp -audit 2 -screen 0 64x64x24 -displayfd 3 \
    3> "$work/ready" 2> "$work/server.log" &
server=$!

for _ in $(seq 100); do
    [ -s "$work/ready" ] && break
    kill -0 "$server" 2> /dev/null || { echo "Xvfb did not start:"; cat "$work/server.log"; exit 1; }
    sleep 0.1
done
[ -s "$work/ready" ] || { echo "Xvfb did not report its display in 10 s"; exit 1; }

"$mulvo_host" generate "$work/hummy.wav" --seconds 2 --bits 32 > /dev/null

render() {
    case "$host" in
        mulvo-host) "$mulvo_host" render "$work/hummy.wav" "$work/clean.wav" --bundle "$bundle" > /dev/null ;;
        lv2apply)   use_build_bundle "$bundle"
                    with_plugin lv2apply -i "$work/hummy.wav" -o "$work/clean.wav" "$uri" ;;
    esac
}

connections() { grep -c " connected from " "$work/server.log" || true; }

# Renders with DISPLAY set to $1, or unset when $1 is empty; prints how many X clients connected.
connections_while_rendering() {
    local before
    before="$(connections)"
    rm -f "$work/clean.wav"
    ( if [ -n "$1" ]; then export DISPLAY="$1"; else unset DISPLAY; fi; render >&2 )
    [ -s "$work/clean.wav" ] || { echo "$host wrote no output with DISPLAY=${1:-(unset)}" >&2; return 1; }
    echo $(( $(connections) - before ))
}

given="$(connections_while_rendering :0)"
unnamed="$(connections_while_rendering "")"
echo "$host: $given X connection(s) with DISPLAY=:0, $unnamed with DISPLAY unset"

if [ "$given" -eq 0 ]; then
    echo "the plug-in did not connect to the display the host gave it (or the server logged nothing)"
    exit 1
fi

if [ "$unnamed" -ne 0 ]; then
    echo "the plug-in connected to :0 although the host names no display"
    exit 1
fi
