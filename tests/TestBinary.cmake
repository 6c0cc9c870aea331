# zel_add_test_binary: how every test executable is declared, so each gets the same include root,
# warnings, test main, CTest discovery and sanitizer settings.
#
#   zel_add_test_binary(<name>
#       SOURCES <files...>
#       [MAIN JUCE|GTEST|OWN|LIBFUZZER]   the entry point (default JUCE, see below)
#       [LIBRARIES <targets...>]
#       [DEFINITIONS <NAME=value...>]
#       [DEPENDS <targets...>]           built before it: the bundle or the tool a test loads
#       [LABEL <label>]                  the area, for `ctest -L <label>`
#       [TIMEOUT <seconds>])
#
# MAIN JUCE: Google Test under tests/support/TestMain.cpp, which makes the calling thread JUCE's
#   message thread; every test case becomes a CTest test.
# MAIN GTEST: Google Test's own main, for binaries without JUCE; every test case becomes a test.
# MAIN OWN: the sources hold main (a program a test or a script runs); no test is declared.
# MAIN LIBFUZZER: libFuzzer's main (clang); the caller declares the runs as tests.

find_package(GTest REQUIRED)
include(GoogleTest)

# A sanitizer report names its whole call stack. Only one variable fits the discovered tests'
# ENVIRONMENT (a list would be split), and no tree combines these two sanitizers.
set(zel_test_environment "")
if("thread" IN_LIST ZEL_SANITIZERS)
    set(zel_test_environment "TSAN_OPTIONS=second_deadlock_stack=1")
elseif("undefined" IN_LIST ZEL_SANITIZERS)
    set(zel_test_environment "UBSAN_OPTIONS=print_stacktrace=1")
endif()

function(zel_add_test_binary name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN;LABEL;TIMEOUT" "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS")

    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "zel_add_test_binary(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()

    if(NOT arg_MAIN)
        set(arg_MAIN JUCE)
    endif()

    set(sources ${arg_SOURCES})
    if(arg_MAIN STREQUAL "JUCE")
        list(APPEND sources "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/support/TestMain.cpp")
    endif()

    add_executable(${name} ${sources})
    # Compiled in batches: each test file includes JUCE's headers and Google Test's, and parsing
    # them once per batch instead of once per file halves the suite's compile time.
    # GCC then sees each test file as included and warns that a test derives from a fixture in
    # the file's anonymous namespace, a warning meant for headers.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # Includes name their folder from the repository root: "plugin/...", "tests/support/...".
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} zel_own_code_warnings)

    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()

    if(arg_MAIN STREQUAL "JUCE")
        target_link_libraries(${name} PRIVATE GTest::gtest)
    elseif(arg_MAIN STREQUAL "GTEST")
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    elseif(arg_MAIN STREQUAL "LIBFUZZER")
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    elseif(NOT arg_MAIN STREQUAL "OWN")
        message(FATAL_ERROR "zel_add_test_binary(${name}): MAIN must be JUCE, GTEST, OWN or LIBFUZZER")
    endif()

    if(NOT arg_MAIN MATCHES "^(JUCE|GTEST)$")
        return()
    endif()

    set(properties "")
    if(arg_LABEL)
        list(APPEND properties LABELS "${arg_LABEL}")
    endif()
    if(arg_TIMEOUT)
        list(APPEND properties TIMEOUT "${arg_TIMEOUT}")
    endif()
    if(zel_test_environment)
        list(APPEND properties ENVIRONMENT "${zel_test_environment}")
    endif()

    if(properties)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
