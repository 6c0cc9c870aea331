#pragma once

// Force-included into every C++ file of a build made with ZEL_FATAL_ASSERTIONS (see
// FatalAssertions.cmake). In a Debug build JUCE's jassert is live, but on Linux without a
// debugger a failed one only prints "JUCE Assertion failure in file:line" and carries on, so a
// test run would pass over it. Here it prints the same line and a backtrace, then aborts: the
// test that fired it fails, and names itself.

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>

namespace zel_fatal_assertions
{
inline void fail (const char* file, int line) noexcept
{
    std::fprintf (stderr, "JUCE Assertion failure in %s:%d\n", file, line);
    void* frames[64];
    ::backtrace_symbols_fd (frames, ::backtrace (frames, 64), 2);
    std::abort();
}
} // namespace zel_fatal_assertions

// JUCE's jassertfalse expands this before anything else; JUCE only defines it when it is unset.
#define JUCE_LOG_CURRENT_ASSERTION zel_fatal_assertions::fail (__FILE__, __LINE__);
