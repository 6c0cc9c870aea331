#pragma once

#include "FilterBank.h"

/** Runs stages 0 to numStages - 1 of the bank over the first numSamples samples of numChannels
    channels (1 or 2), in place, channel c through the sections [stage][c].

    The result is bit for bit what this plain loop gives:

        for each sample, for each channel, for each stage: x = bank[stage][channel].processSample (x)

    so every stage's output is rounded to float before the next stage takes it. Only the order of
    independent steps differs: stage s of a sample needs nothing but stage s of the sample before
    and stage s - 1 of the same sample, which leaves the processor free to overlap stages. */
void runCascade (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept;

/** The same, as the plain loop itself. It serves machines without SSE2 and is the second witness
    in the tests. */
void runCascadePortable (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept;
