# Compiler flags for JUCE's own module sources, apart from the rest of a target's.

# The module sources JUCE compiles into the targets that use its modules, the patched copies in
# the build tree included.
function(zel_juce_module_sources out_var)
    file(GLOB sources "${ZEL_JUCE_DIR}/modules/juce_*/juce_*.cpp" "${ZEL_JUCE_DIR}/modules/juce_*/juce_*.c"
                      "${CMAKE_BINARY_DIR}/juce-patched/*.cpp")
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# Adds flags after every other to JUCE's module sources where the targets of the calling
# directory compile them (source properties belong to a directory, not to a target).
function(zel_add_juce_module_flags)
    zel_juce_module_sources(sources)
    set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS ${ARGN})
endfunction()

# JUCE's modules are most of what a test tree compiles, and unoptimised they compile two to three
# times faster; the sanitizers check them the same. ZEL_JUCE_MODULE_FLAGS, when set, is added to
# them in every target. juce_core and juce_data_structures keep the tree's own flags: the state
# tests parse hundreds of thousands of value trees through them, three times slower unoptimised.
set(ZEL_JUCE_MODULE_FLAGS "" CACHE STRING "Compiler flags added last to JUCE's module sources, e.g. -O0 in a test tree (empty: none)")

function(_zel_targets_below directory out_var)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)

    foreach(subdirectory IN LISTS subdirectories)
        _zel_targets_below("${subdirectory}" below)
        list(APPEND targets ${below})
    endforeach()

    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(_zel_apply_juce_module_flags)
    separate_arguments(module_flags UNIX_COMMAND "${ZEL_JUCE_MODULE_FLAGS}")
    zel_juce_module_sources(sources)
    list(FILTER sources EXCLUDE REGEX "/modules/(juce_core|juce_data_structures)/")

    _zel_targets_below("${CMAKE_SOURCE_DIR}" targets)
    list(FILTER targets EXCLUDE REGEX "^juce_")
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${targets} APPEND PROPERTY COMPILE_OPTIONS ${module_flags})
endfunction()

if(ZEL_JUCE_MODULE_FLAGS)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _zel_apply_juce_module_flags)
endif()
