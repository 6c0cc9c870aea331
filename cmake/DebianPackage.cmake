# The Debian package, made by CPack's DEB generator from this build tree: `cpack` (or
# scripts/package.sh) packs the files InstallLayout.cmake installs, the very objects this tree
# built and tested, without compiling anything again.
#
# The version is the project's; the runtime dependencies are what dpkg-shlibdeps reads from the
# binaries; the binaries are stripped on the way in. Include this file after InstallLayout.cmake.
set(ZEL_PACKAGE_MAINTAINER "ZEL Audio <packages@zel-audio.invalid>" CACHE STRING
    "The Maintainer of the Debian package: a name and an e-mail address")

# A native package's changelog: one entry for this version, dated by the commit being packaged,
# so two packages of one commit say the same (outside a git checkout: by SOURCE_DATE_EPOCH, or now).
execute_process(
    COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%cD
    OUTPUT_VARIABLE ZEL_PACKAGE_DATE
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
if(NOT ZEL_PACKAGE_DATE)
    string(TIMESTAMP ZEL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in"
               "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
zel_gzip_for_install("${CMAKE_BINARY_DIR}/packaging/changelog" changelog)
install(FILES "${changelog}" DESTINATION "${ZEL_DOC_DIR}" COMPONENT ${ZEL_INSTALL_COMPONENT})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "ZEL Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

if(TARGET ZelMulvo_LV2)
    set(formats "VST3 and LV2 plug-in")
    set(folders "/usr/lib/vst3 and /usr/lib/lv2")
else()
    set(formats "VST3 plug-in")
    set(folders "/usr/lib/vst3")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mains hum removal ${formats}")
set(CPACK_PACKAGE_DESCRIPTION
"ZEL MULVO removes mains hum: the steady 50 Hz or 60 Hz tone and its harmonics
that ground loops and power supplies leave in recordings. It cuts the
fundamental and up to seven further harmonics with a cascade of narrow peaking
filters, and offers five factory programs and an editor window with level
meters.

The plug-in is installed where every host on the machine looks for it:
${folders}.

mulvo-host, a command-line host, cleans WAV recordings through the installed
plug-in, reports the hum it removes and plots its response.")

# Only this project's files, not JUCE's (see InstallLayout.cmake).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${ZEL_INSTALL_COMPONENT};/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees only the libraries the binaries link. JUCE's windowing code opens the X11
# libraries itself when the editor first needs them: without libX11 and libXext no window opens;
# the others add cursors, the screen layout and keeping the screen saver off, when present. The
# DebianPackage test reads the names the binaries open this way and holds these lines to them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxcursor1, libxinerama1, libxrandr2, libxss1")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# A tree cross-compiled against a sysroot of Debian packages (arm64): the package is for the
# sysroot's architecture, and dpkg-shlibdeps finds the libraries, and the packages they come from,
# in the sysroot (CrossShlibdeps.cmake, read by cpack).
if(CMAKE_CROSSCOMPILING AND ZEL_DEBIAN_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZEL_DEBIAN_ARCHITECTURE})
    set(CPACK_ZEL_SYSROOT "${CMAKE_SYSROOT}")
    set(CPACK_ZEL_MULTIARCH "${CMAKE_LIBRARY_ARCHITECTURE}")
    set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CrossShlibdeps.cmake")
endif()
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

# Only the binary package: the source is this repository.
set(CPACK_SOURCE_GENERATOR "")

include(CPack)
