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
