#pragma once

#include "plugin/FilterBank.h"

/** The kernels that run the filter bank over a block. Each runs stages 0 to numStages - 1 of the
    bank over the first numSamples samples of numChannels channels (1 or 2), in place, channel c
    through the sections [stage][c], and leaves every section's state where this plain loop leaves
    it:

        for each sample, for each channel, for each stage: x = bank[stage][channel].processSample (x)

    so every stage's output is rounded to float before the next stage takes it, and the output is
    bit for bit the same whichever kernel runs. Only the order of independent steps differs: stage
    s of a sample needs nothing but stage s of the sample before and stage s - 1 of the same
    sample, which leaves the processor free to overlap stages. Sections of stages not run, and the
    channel 1 sections of a mono run, are neither read nor written. */

/** The plain loop itself: it serves machines without SIMD and is the witness in the tests. */
void runCascadePortable (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept;

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define ZEL_CASCADE_SSE2 1
/** Both channels of a stage in one SSE2 register, stages overlapped in groups of up to four. */
void runCascadeSse2 (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept;
#else
#define ZEL_CASCADE_SSE2 0
#endif

// The AVX2 kernel marks its own functions for AVX2 (GCC and Clang, on x86-64), and only a CPU that
// reports AVX2 may call it; everything else is built for the baseline CPU.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define ZEL_CASCADE_AVX2 1
#else
#define ZEL_CASCADE_AVX2 0
#endif

#if ZEL_CASCADE_AVX2
/** Two stages of both channels, or four stages of one, in each AVX2 register, all stages of the
    block in one pass. */
void runCascadeAvx2 (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept;
#endif
