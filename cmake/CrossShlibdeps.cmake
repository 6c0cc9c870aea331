# Read by cpack when it packs a tree cross-compiled against a sysroot (DebianPackage.cmake).
# dpkg-shlibdeps reads the binaries with the target's objdump (DEB_HOST_ARCH), finds the libraries
# they need in the sysroot, and the packages those come from, with their symbols and shlibs files,
# in the sysroot's own dpkg database (scripts/fetch-arm64-sysroot.sh writes it).
set(SHLIBDEPS_EXECUTABLE env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
                         dpkg-shlibdeps --admindir=${CPACK_ZEL_SYSROOT}/var/lib/dpkg)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_ZEL_SYSROOT}/usr/lib/${CPACK_ZEL_MULTIARCH}"
                                                "${CPACK_ZEL_SYSROOT}/lib/${CPACK_ZEL_MULTIARCH}")
