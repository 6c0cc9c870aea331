#pragma once

// Force-included into every C++ file of a build made with ZEL_FATAL_ASSERTIONS (see
// Toolchain.cmake). In a Debug build JUCE's jassert is live, but on Linux without a
// debugger a failed one only prints "JUCE Assertion failure in file:line" and carries on, so a
// test run would pass over it. Here it prints the same line and a backtrace, then aborts: the
// test that fired it fails, and names itself.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>

namespace zel_fatal_assertions
{
struct ExpectedAssertion
{
    const char* file;
    int line;       // where the assertion starts
    int lastLine;   // where it ends: gcc reports the first line of a jassert, clang the last
    bool onlyInsideThePluginModule;
};

// Assertions that our code cannot avoid, each with its reason; every other one is fatal.
inline constexpr ExpectedAssertion expectedAssertions[] {
    // juce::VST3PluginFormat asserts that a module provides a VST3 factory. The command-line
    // host's tests give it a bundle that does not, on purpose, and check it reports so in one line.
    { "juce_VST3PluginFormat.cpp", 1208, 1208, false },

    // ~AsyncUpdater with an update pending, off the message thread. JUCE's VST3 wrapper on Linux
    // serves the plug-in's messages on a thread of its own until a host attaches its run loop
    // (when it opens an editor), but tears JUCE down on the host's thread when the host unloads
    // the module: a fake mouse move that the Desktop queued and that thread had not delivered yet
    // is destroyed there. It happens inside the wrapper's shutdown, after the last instance has
    // gone, and only when a host unloads the module within moments of loading it, as the host
    // tests do. Only inside the module: our own objects in the test executables stay checked.
    { "juce_AsyncUpdater.cpp", 67, 69, true },

    // JUCE's VST3 wrapper asserts when a host asks for a program name beyond the list. The module
    // tests ask on purpose, to check that the plug-in refuses. (The line is that of the copy the
    // bundle compiles, with the patches of cmake/patches/vst3-wrapper applied.)
    { "juce_audio_plugin_client_VST3.cpp", 527, 527, true },

    // A parameter's range asserts on a normalised value outside 0 to 1, NaN included. Inside the
    // module such a value can only come from the host through the wrapper; the hosted automation
    // test sends NaN on purpose, to check that the audio stays finite.
    { "juce_NormalisableRange.h", 265, 265, true },

    // JUCE's VST3 wrapper asserts when a host passes a bus more channels than its arrangement.
    // Ardour 7 does so on every mono track (two channels in and out after asking for a mono
    // output); the wrapper then takes the channels it needs. The module test of that case does the
    // same on purpose.
    { "juce_VST3Common.h", 740, 740, true },
};

// Assertions on the calling thread while one of these lives are expected (see
// tests/support/ExpectedAssertions.h): tests that feed the framework broken input on purpose.
inline thread_local int expectedAssertionScopes = 0;

struct ScopedExpectedAssertions
{
    ScopedExpectedAssertions() noexcept  { ++expectedAssertionScopes; }
    ~ScopedExpectedAssertions() noexcept { --expectedAssertionScopes; }

    ScopedExpectedAssertions (const ScopedExpectedAssertions&) = delete;
    ScopedExpectedAssertions& operator= (const ScopedExpectedAssertions&) = delete;
};

inline bool endsWith (const char* text, const char* end) noexcept
{
    const auto textLength = std::strlen (text), endLength = std::strlen (end);
    return textLength >= endLength && std::strcmp (text + textLength - endLength, end) == 0;
}

inline bool runsInsideThePluginModule() noexcept
{
    Dl_info info {};
    return ::dladdr (reinterpret_cast<void*> (&runsInsideThePluginModule), &info) != 0
        && info.dli_fname != nullptr && endsWith (info.dli_fname, ".so");
}

// Set by a program that leaves JUCE initialised at exit on purpose (the libFuzzer target: libFuzzer
// ends the process with exit(), with no place to shut JUCE down). JUCE's leak detector and its
// singleton holders then report the framework's own objects from their static destructors; those
// reports are expected there.
inline bool leavesJuceRunningAtExit = false;

inline bool isExpected (const char* file, int line) noexcept
{
    if (expectedAssertionScopes > 0)
        return true;

    if (leavesJuceRunningAtExit
        && (endsWith (file, "juce_LeakedObjectDetector.h") || endsWith (file, "juce_Singleton.h")))
        return true;

    for (const auto& expected : expectedAssertions)
        if (line >= expected.line && line <= expected.lastLine && endsWith (file, expected.file)
            && (! expected.onlyInsideThePluginModule || runsInsideThePluginModule()))
            return true;

    return false;
}

inline void fail (const char* file, int line) noexcept
{
    if (isExpected (file, line))
        return;

    std::fprintf (stderr, "JUCE Assertion failure in %s:%d\n", file, line);
    void* frames[64];
    ::backtrace_symbols_fd (frames, ::backtrace (frames, 64), 2);
    std::abort();
}
} // namespace zel_fatal_assertions

// JUCE's jassertfalse expands this before anything else; JUCE only defines it when it is unset.
#define JUCE_LOG_CURRENT_ASSERTION zel_fatal_assertions::fail (__FILE__, __LINE__);
