#!/usr/bin/env bash
# Installs the package on a bare Debian system of this machine's release, a minimal debootstrap
# chroot without compiler, -dev packages or build tree, with recommendations off, so apt pulls
# only what the Depends line names. An ordinary user cleans a recording there; then the package
# and what it pulled in are purged and the system must be as it was.
#
#   bare-system.sh BUILD_TREE VERSION
#
# The bare system is made once (about two minutes) into the project's cache, with the packages
# apt downloads for it; each run works on a throwaway copy.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/package-checks.sh"
source "$here/../../scripts/lib/common.sh"
source "$here/../../scripts/lib/private-apt.sh"

build="$1" version="$2"
require_root
require_tools debootstrap chroot
deb="$(package_file "$build" "$version")"
[ -f "$deb" ] || fail "no package at $deb (the DebianPackage test makes it)"

suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$suite" ] || skip "this system names no release to bootstrap"
arch="$(dpkg --print-architecture)"
base="$ZEL_CACHE/bare-$suite-$arch"
downloads="$ZEL_CACHE/bare-$suite-$arch-debs"

# One test at a time makes or refreshes the bare system; copies are each test's own.
mkdir -p "$ZEL_CACHE"
exec 9> "$base.lock"
flock 9

if [ ! -x "$base/usr/bin/apt-get" ]; then
    archive="$(system_archive)" || true
    [ -n "$archive" ] || fail "no Debian archive found in this system's apt sources"
    step "making a bare $suite system in $base (once; about two minutes)"
    rm -rf --one-file-system "$base.partial"
    debootstrap --variant=minbase --arch="$arch" "$suite" "$base.partial" "${archive%% *}" > "$base.log" 2>&1 \
        || { tail -n 20 "$base.log"; fail "debootstrap failed"; }
    # debootstrap leaves the base system's own packages in apt's cache: only what a test pulls
    # in is worth keeping.
    chroot "$base.partial" apt-get clean
    mv "$base.partial" "$base"
fi

run_in() { local root="$1"; shift; chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }
if [ -z "$(find "$base/var/lib/apt/lists" -maxdepth 1 -name '*Packages*' -mmin -1440)" ]; then
    step "reading the archive's package lists (once a day)"
    run_in "$base" apt-get update -q > /dev/null || fail "apt-get update failed in the bare system"
fi


# Nothing is mounted into the copy (the host's /proc and /dev stay out), so removing it is safe.
system="$(mktemp -d "${TMPDIR:-/var/tmp}/zel-bare-system.XXXXXX")"
trap 'rm -rf --one-file-system "$system"' EXIT
cp -a "$base/." "$system/"
flock -u 9
mkdir -p "$downloads"
find "$downloads" -name '*.deb' -exec cp -t "$system/var/cache/apt/archives/" {} +
cp "$deb" "$system/tmp/"

inside() { run_in "$system" "$@"; }
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o Dpkg::Use-Pty=0)
installed_packages() { inside dpkg-query -W -f='${Package}\n' | sort; }

packages_before="$(installed_packages)"
paths="$(package_paths "$deb")"
present_before="$(present_paths "$paths" "$system")"

step "apt-get install --no-install-recommends $(basename "$deb") on a bare $suite"
inside "${apt_get[@]}" install --no-install-recommends "/tmp/$(basename "$deb")" \
    || fail "apt-get could not install the package on a bare system"
find "$system/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -n -t "$downloads/" {} +

pulled="$(comm -13 <(echo "$packages_before") <(installed_packages) | grep -vx zel-mulvo)" || true
echo "apt pulled $(wc -w <<< "$pulled") packages: $(tr '\n' ' ' <<< "$pulled")"
if grep -q -- '-dev$' <<< "$pulled"; then
    fail "a development package came with it: $(grep -- '-dev$' <<< "$pulled" | tr '\n' ' ')"
fi

step "an ordinary user cleans a recording there"
mkdir -p "$system/tmp/home"
chown nobody "$system/tmp/home"
as_nobody=(chroot --userspec=nobody:nogroup "$system" env -i HOME=/tmp/home PATH=/usr/bin:/bin LC_ALL=C.UTF-8)
check_render_through_system_bundle /tmp/home "${as_nobody[@]}"
"${as_nobody[@]}" mulvo-host plot /tmp/home/response.png > /dev/null || fail "mulvo-host plot failed"
"${as_nobody[@]}" mulvo-host info > /dev/null || fail "mulvo-host info failed"

step "apt-get remove --purge zel-mulvo, then autoremove --purge what it pulled"
inside "${apt_get[@]}" remove --purge zel-mulvo > /dev/null || fail "apt-get could not remove the package"
inside "${apt_get[@]}" autoremove --purge > /dev/null || fail "apt-get autoremove failed"
present_after="$(present_paths "$paths" "$system")"
diff -u <(echo "$present_before") <(echo "$present_after") \
    || fail "the purge left files of the package behind (+ lines)"
diff -u <(echo "$packages_before") <(installed_packages) \
    || fail "the bare system does not have the packages it had before"
step "installed on a bare system, used, purged; the system is back as it was"
