#pragma once

/** Marks a stretch of a test that hands the framework broken input on purpose, to compare with
    what it does: the framework's Debug assertions about that input are expected there, on this
    thread, and do not stop the test even when ZEL_FATAL_ASSERTIONS makes every other one fatal. */
#if defined(ZEL_FATAL_ASSERTIONS)
using ScopedExpectedAssertions = zel_fatal_assertions::ScopedExpectedAssertions;
#else
struct ScopedExpectedAssertions
{
    ScopedExpectedAssertions() {}
};
#endif
