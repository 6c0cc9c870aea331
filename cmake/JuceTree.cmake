# The JUCE 8 source tree the build uses: fetched when none is given, checked, and added.
#
# ZEL_JUCE_DIR may point at any JUCE 8 tree a developer already has. Left empty, the tree comes
# from Debian's juce source package (with Debian's patches, which make JUCE link the system
# zlib, libjpeg and libpng), fetched once into the user's cache by scripts/fetch-juce.sh.
set(ZEL_JUCE_DIR "" CACHE PATH "JUCE 8 source tree (empty: fetch Debian's juce 8 source package)")

if(NOT ZEL_JUCE_DIR)
    execute_process(
        COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/fetch-juce.sh"
        OUTPUT_VARIABLE fetched_juce_dir
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE fetch_result)
    if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${fetched_juce_dir}/CMakeLists.txt")
        message(FATAL_ERROR "Could not fetch JUCE; set ZEL_JUCE_DIR to a JUCE 8 source tree.")
    endif()
    set(ZEL_JUCE_DIR "${fetched_juce_dir}" CACHE PATH "JUCE 8 source tree" FORCE)
endif()

if(NOT EXISTS "${ZEL_JUCE_DIR}/modules/juce_core/juce_core.h")
    message(FATAL_ERROR "ZEL_JUCE_DIR (${ZEL_JUCE_DIR}) is not a JUCE source tree.")
endif()

file(STRINGS "${ZEL_JUCE_DIR}/modules/juce_core/juce_core.h" juce_version_line
     REGEX "^[ \t]*version:[ \t]+[0-9]")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" ZEL_JUCE_VERSION "${juce_version_line}")
if(NOT ZEL_JUCE_VERSION VERSION_GREATER_EQUAL 8.0.0 OR ZEL_JUCE_VERSION VERSION_GREATER_EQUAL 9.0.0)
    message(FATAL_ERROR "JUCE 8 is required; ${ZEL_JUCE_DIR} holds JUCE ${ZEL_JUCE_VERSION}.")
endif()
message(STATUS "JUCE ${ZEL_JUCE_VERSION} from ${ZEL_JUCE_DIR}")

if(MINGW)
    include(JuceForMingw)
    # A plain variable: from here on the build reads JUCE from the patched copy.
    zel_juce_tree_for_mingw("${ZEL_JUCE_DIR}" ZEL_JUCE_DIR)
endif()

add_subdirectory("${ZEL_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

if(MINGW)
    zel_link_juce_for_mingw()
    return()
endif()

# Debian's patches make JUCE use the system zlib, libpng and libjpeg instead of its bundled
# copies, but JUCE's CMake does not put them on the link line. Name them on the modules that use
# them, so the plug-in and every executable resolve those symbols themselves.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZEL_SYSTEM_IMAGE_LIBS REQUIRED libpng libjpeg)
find_package(ZLIB REQUIRED)
# Only the libraries: JUCE already finds their headers, and extra include paths would change every
# compile line (and so miss every cached JUCE object).
target_link_libraries(juce_core INTERFACE "${ZLIB_LIBRARIES}")
target_link_libraries(juce_graphics INTERFACE ${ZEL_SYSTEM_IMAGE_LIBS_LINK_LIBRARIES})
