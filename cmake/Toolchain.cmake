# How a build tree compiles JUCE and our code. The first part holds for every tree; the second is
# the options that make a test tree (sanitizers, fatal assertions, lighter Debug flags, unoptimised
# JUCE modules, libFuzzer), which each preset of CMakePresets.json sets for its tree.
#
# Include it before JUCE is added: add_compile_options and add_link_options reach only the targets
# defined after them. What needs JUCE's targets, or every target, is done once they all exist.

# ================================================================================================
# Every tree

# ccache, when installed: a clean clone (as CI builds) then reuses the JUCE objects compiled by
# earlier builds on the same machine instead of spending minutes on them again.
find_program(ZEL_CCACHE ccache)

if(ZEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${ZEL_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ZEL_CCACHE}")
endif()

# lld (Debian's `lld`), when installed: linking JUCE's modules into a dozen test executables and two
# plug-in modules is a large part of a build on two cores, and lld links them several times faster
# than the default linker.
option(ZEL_USE_LLD "Link with lld when it is installed" ON)

if(ZEL_USE_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    find_program(ZEL_LLD ld.lld)

    if(ZEL_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# The filter arithmetic must give the same bits on every machine and at every optimisation level:
# no fused multiply-add contraction (it rounds once where the formulas round twice).
add_library(zel_deterministic_fp INTERFACE)
target_compile_options(zel_deterministic_fp INTERFACE
    $<$<OR:$<CXX_COMPILER_ID:GNU>,$<CXX_COMPILER_ID:Clang>>:-ffp-contract=off>)

# JUCE's recommended warnings, made errors for our own sources only (JUCE's are not ours to fix).
# Link zel_own_code_warnings into every target of our own; never into JUCE's modules.
add_library(zel_own_code_warnings INTERFACE)
target_link_libraries(zel_own_code_warnings INTERFACE juce::juce_recommended_warning_flags)

option(ZEL_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)

if(ZEL_WARNINGS_AS_ERRORS)
    target_compile_options(zel_own_code_warnings INTERFACE
        $<$<OR:$<CXX_COMPILER_ID:GNU>,$<CXX_COMPILER_ID:Clang>>:-Werror>)
endif()

# ================================================================================================
# Test trees

# ZEL_SANITIZERS: sanitizers for the whole build, JUCE's modules included: a fault inside the
# framework that our code provokes (an oversized allocation, a read past a buffer) is ours to find.
# Every report fails the run, instead of printing and carrying on.
set(ZEL_SANITIZERS "" CACHE STRING "Sanitizers for every target, e.g. \"address;undefined\" (empty: none)")

if(ZEL_SANITIZERS)
    list(JOIN ZEL_SANITIZERS "," zel_sanitizer_list)
    add_compile_options(-fsanitize=${zel_sanitizer_list} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${zel_sanitizer_list})
endif()

# ZEL_BUILD_FUZZERS: the libFuzzer targets (tests/fuzz). libFuzzer ships with clang only: on
# Debian, clang and libclang-rt-14-dev.
option(ZEL_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(ZEL_BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEL_BUILD_FUZZERS needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

# A fuzzer gets coverage feedback from the code it links: with ZEL_BUILD_FUZZERS, the library
# target (the plug-in's shared code, JUCE's modules included) is compiled with libFuzzer's
# coverage instrumentation. Nothing changes in a tree without fuzzers.
function(zel_fuzzer_coverage target)
    if(ZEL_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# ZEL_FATAL_ASSERTIONS: a failed jassert aborts the process (with a backtrace) instead of printing
# one line. Meant for the Debug build, where JUCE_DEBUG makes jassert live: the test command runs
# the whole suite that way, so an assertion in our code, or in JUCE's about how we call it, fails
# the test that fired it. Applies to every C++ target, JUCE's modules and the VST3 bundle included.
# The assertions our code cannot avoid are listed in FatalAssertions.h (checked by
# FatalAssertions.cmake against the JUCE tree being built).
option(ZEL_FATAL_ASSERTIONS "Make a failed jassert abort (for Debug test runs)" OFF)

if(ZEL_FATAL_ASSERTIONS)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/FatalAssertions.h>")
    # Lets a test mark input it breaks on purpose (tests/support/ExpectedAssertions.h).
    add_compile_definitions(ZEL_FATAL_ASSERTIONS=1)
    # Names of our own and JUCE's functions in the backtrace.
    add_link_options("$<$<CXX_COMPILER_ID:GNU,Clang>:-rdynamic>")
    # A Debug JUCE also prints its version on stderr at start-up; the command-line host's tests
    # hold stderr to what the tool itself writes.
    add_compile_definitions(JUCE_DISABLE_JUCE_VERSION_PRINTING=1)
endif()

# ZEL_DEBUG_FLAGS, when set, replaces JUCE's Debug flags (-g -O0, from its recommended config
# flags). The sanitized Debug tree runs the whole suite, where -O1 runs several times faster and
# line tables are all a report needs; full debug information is what makes compiling and linking
# JUCE's modules slow. JUCE_DEBUG and its assertions stay: they follow the build type.
set(ZEL_DEBUG_FLAGS "" CACHE STRING "Compiler flags for Debug builds instead of JUCE's -g -O0 (empty: JUCE's)")

function(_zel_replace_juce_debug_flags)
    # JUCE declares them as "$<debug-config:-g -O0>", which CMake holds as a list.
    separate_arguments(debug_flags UNIX_COMMAND "${ZEL_DEBUG_FLAGS}")
    get_target_property(options juce_recommended_config_flags INTERFACE_COMPILE_OPTIONS)
    string(REPLACE "-g;-O0>" "${debug_flags}>" replaced "${options}")

    if(replaced STREQUAL options)
        message(FATAL_ERROR "ZEL_DEBUG_FLAGS: JUCE's Debug flags (-g -O0) were not found among "
                            "juce_recommended_config_flags' options (${options}).")
    endif()

    set_target_properties(juce_recommended_config_flags PROPERTIES INTERFACE_COMPILE_OPTIONS "${replaced}")
endfunction()

# ZEL_JUCE_MODULE_FLAGS, when set, is added last to JUCE's module sources in every target. They
# are most of what a test tree compiles, and unoptimised they compile two to three times faster;
# the sanitizers check them the same. juce_core and juce_data_structures keep the tree's own flags:
# the state tests parse hundreds of thousands of value trees through them, three times slower
# unoptimised.
set(ZEL_JUCE_MODULE_FLAGS "" CACHE STRING "Compiler flags added last to JUCE's module sources, e.g. -O0 in a test tree (empty: none)")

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

function(_zel_targets_below directory out_var)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)

    foreach(subdirectory IN LISTS subdirectories)
        _zel_targets_below("${subdirectory}" below)
        list(APPEND targets ${below})
    endforeach()

    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(_zel_add_module_flags_everywhere)
    separate_arguments(module_flags UNIX_COMMAND "${ZEL_JUCE_MODULE_FLAGS}")
    zel_juce_module_sources(sources)
    list(FILTER sources EXCLUDE REGEX "/modules/(juce_core|juce_data_structures)/")

    _zel_targets_below("${CMAKE_SOURCE_DIR}" targets)
    list(FILTER targets EXCLUDE REGEX "^juce_")
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${targets} APPEND PROPERTY COMPILE_OPTIONS ${module_flags})
endfunction()

# A module built with the sanitizers takes their runtime from the executable that loads it, as a
# plug-in takes it from an instrumented host. JUCE links plug-in modules with --no-undefined, which
# forbids exactly that, so it is lifted again for the shared modules.
function(_zel_modules_take_the_sanitizer_runtime_from_their_host)
    get_property(targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)

        if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
            target_link_options(${target} PRIVATE -Wl,-z,undefs)
        endif()
    endforeach()
endfunction()

# ================================================================================================
# Once every target exists

function(_zel_finish_test_tree_flags)
    if(ZEL_SANITIZERS)
        _zel_modules_take_the_sanitizer_runtime_from_their_host()
    endif()

    if(ZEL_JUCE_MODULE_FLAGS)
        _zel_add_module_flags_everywhere()
    endif()

    if(ZEL_DEBUG_FLAGS)
        _zel_replace_juce_debug_flags()
    endif()
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _zel_finish_test_tree_flags)
