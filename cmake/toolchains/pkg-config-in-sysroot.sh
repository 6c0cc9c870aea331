#!/bin/sh
# pkg-config for a cross build: the .pc files of the sysroot, with the sysroot in front of the
# paths they name, and the sysroot's own system folders left out as the compiler searches them
# anyway (-I of a system folder would reorder the C++ library's headers).
#
#   pkg-config-in-sysroot.sh SYSROOT TRIPLE PKG-CONFIG-ARGUMENTS...
sysroot="$1" triple="$2"
shift 2
PKG_CONFIG_LIBDIR="$sysroot/usr/lib/$triple/pkgconfig:$sysroot/usr/share/pkgconfig" \
PKG_CONFIG_SYSROOT_DIR="$sysroot" PKG_CONFIG_PATH="" \
PKG_CONFIG_SYSTEM_INCLUDE_PATH="$sysroot/usr/include:$sysroot/usr/include/$triple" \
PKG_CONFIG_SYSTEM_LIBRARY_PATH="$sysroot/usr/lib/$triple:$sysroot/lib/$triple" \
    exec pkg-config "$@"
