# The check of the table of expected assertions in FatalAssertions.h, which a tree built with
# ZEL_FATAL_ASSERTIONS (see Toolchain.cmake) force-includes into every C++ file.
#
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
