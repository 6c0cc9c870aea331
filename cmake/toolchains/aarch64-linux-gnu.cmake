# Cross-compiles for Linux on arm64 with Debian's g++-aarch64-linux-gnu, against a sysroot made of
# Debian 12's arm64 packages (scripts/fetch-arm64-sysroot.sh; its path in ZEL_ARM64_SYSROOT).
# Programs the build and the tests run (JUCE's manifest helpers, the test binaries, the validator)
# run through qemu-user, with the sysroot as the root their loader and libraries come from.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ZEL_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ZEL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZEL_CROSS_TRIPLE}-g++)
set(CMAKE_AR ${ZEL_CROSS_TRIPLE}-gcc-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZEL_CROSS_TRIPLE}-gcc-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${ZEL_CROSS_TRIPLE}-strip CACHE FILEPATH "")
# What the Debian package says it is built for.
set(ZEL_DEBIAN_ARCHITECTURE arm64)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEL_ARM64_SYSROOT)
if(NOT ZEL_ARM64_SYSROOT)
    set(ZEL_ARM64_SYSROOT "$ENV{ZEL_ARM64_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${ZEL_ARM64_SYSROOT}/usr/lib/${ZEL_CROSS_TRIPLE}")
    message(FATAL_ERROR "ZEL_ARM64_SYSROOT (${ZEL_ARM64_SYSROOT}) is not an arm64 sysroot: "
                        "scripts/arm64.sh makes one with scripts/fetch-arm64-sysroot.sh")
endif()
set(CMAKE_SYSROOT "${ZEL_ARM64_SYSROOT}")

# Headers, libraries and CMake packages come from the sysroot; programs from this machine.
set(CMAKE_FIND_ROOT_PATH "${ZEL_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and puts the sysroot in front of the paths they give,
# through a wrapper rather than the environment: JUCE configures its native juceaide from this same
# process, and must keep reading this machine's own .pc files.
set(PKG_CONFIG_EXECUTABLE "${CMAKE_CURRENT_LIST_DIR}/pkg-config-in-sysroot.sh" CACHE FILEPATH "")
set(PKG_CONFIG_ARGN "${ZEL_ARM64_SYSROOT};${ZEL_CROSS_TRIPLE}" CACHE STRING "")

find_program(ZEL_QEMU_AARCH64 qemu-aarch64)
if(ZEL_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${ZEL_QEMU_AARCH64}" -L "${ZEL_ARM64_SYSROOT}")
endif()
