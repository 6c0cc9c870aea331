# ZEL_FATAL_ASSERTIONS: a failed jassert aborts the process (with a backtrace) instead of printing
# one line. Meant for the Debug build, where JUCE_DEBUG makes jassert live: the test command runs
# the whole suite that way, so an assertion in our code, or in JUCE's about how we call it, fails
# the test that fired it. Applies to every C++ target, JUCE's modules and the VST3 bundle included.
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

# The expected assertions in FatalAssertions.h are named by file and line in the JUCE release they
# were found in. Another JUCE tree moves lines, and an entry that no longer points at an assertion
# would make an expected one fatal (or, worse, excuse another). Each entry is checked against the
# tree being built, the patched copy of the VST3 wrapper included, after the wrapper is patched.
set(ZEL_FATAL_ASSERTIONS_JUCE_VERSION 8.0.6)

function(zel_check_expected_assertions)
    if(NOT ZEL_FATAL_ASSERTIONS)
        return()
    endif()

    set(table "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FatalAssertions.h")
    file(STRINGS "${table}" entries REGEX "^[ \t]*{ \"[A-Za-z0-9_.]+\", [0-9]+, [0-9]+, (true|false) },")
    if(NOT entries)
        message(FATAL_ERROR "ZEL_FATAL_ASSERTIONS: no entries read from ${table}; the check's pattern no longer fits the table.")
    endif()

    set(stale "")

    foreach(entry IN LISTS entries)
        string(REGEX MATCH "\"([A-Za-z0-9_.]+)\", ([0-9]+)," _ "${entry}")
        set(name "${CMAKE_MATCH_1}")
        set(line "${CMAKE_MATCH_2}")

        if(EXISTS "${CMAKE_BINARY_DIR}/juce-patched/${name}")
            set(files "${CMAKE_BINARY_DIR}/juce-patched/${name}")
        else()
            file(GLOB_RECURSE files "${ZEL_JUCE_DIR}/modules/${name}")
        endif()

        set(found FALSE)

        foreach(file IN LISTS files)
            execute_process(COMMAND sed -n "${line}p" "${file}" OUTPUT_VARIABLE text)

            if(text MATCHES "jassert")
                set(found TRUE)
            endif()
        endforeach()

        if(NOT found)
            string(APPEND stale "\n  ${name}:${line}")
        endif()
    endforeach()

    if(stale)
        message(FATAL_ERROR
            "ZEL_FATAL_ASSERTIONS: cmake/FatalAssertions.h lists JUCE assertions by file and line as "
            "they are in JUCE ${ZEL_FATAL_ASSERTIONS_JUCE_VERSION}; in JUCE ${ZEL_JUCE_VERSION} "
            "(${ZEL_JUCE_DIR}) these lines hold no assertion:${stale}\n"
            "Find the same assertions in this JUCE and update their lines in the table, or build "
            "without ZEL_FATAL_ASSERTIONS.")
    endif()

    if(NOT ZEL_JUCE_VERSION VERSION_EQUAL ZEL_FATAL_ASSERTIONS_JUCE_VERSION)
        message(STATUS "The expected JUCE assertions (written for JUCE ${ZEL_FATAL_ASSERTIONS_JUCE_VERSION}) "
                       "point at assertions in JUCE ${ZEL_JUCE_VERSION} too.")
    endif()
endfunction()
