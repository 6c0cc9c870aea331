# JUCE's own sources are most of what a test tree compiles, and unoptimised they compile two to
# three times faster; the sanitizers check them the same. ZEL_JUCE_MODULE_FLAGS, when set, is added
# after every other flag to JUCE's module sources (the patched wrapper copies included), in every
# target that compiles them. juce_core and juce_data_structures keep the tree's own flags: the state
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
    file(GLOB module_sources "${ZEL_JUCE_DIR}/modules/juce_*/juce_*.cpp" "${CMAKE_BINARY_DIR}/juce-patched/*.cpp")
    list(FILTER module_sources EXCLUDE REGEX "/modules/(juce_core|juce_data_structures)/")

    # Source properties belong to the directory of the target that compiles the source.
    _zel_targets_below("${CMAKE_SOURCE_DIR}" targets)
    list(FILTER targets EXCLUDE REGEX "^juce_")
    set_source_files_properties(${module_sources} TARGET_DIRECTORY ${targets}
                                PROPERTIES COMPILE_OPTIONS "${module_flags}")
endfunction()

if(ZEL_JUCE_MODULE_FLAGS)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _zel_apply_juce_module_flags)
endif()
