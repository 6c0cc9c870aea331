/*
 * Carries each sample through the stages in order, in place, with the filter state kept in the
 * bank between blocks.
 */
#include "Kernels.h"

#include <algorithm>

void runCascadePortable (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept
{
    // Keeps the indices inside the bank; a negative count becomes 0 and leaves the samples
    // unchanged.
    numStages = std::clamp (numStages, 0, FilterBankSize::stages);
    numChannels = std::clamp (numChannels, 0, FilterBankSize::channels);

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto x = channels[c][i];

            for (int s = 0; s < numStages; ++s)
                x = bank[static_cast<size_t> (s)][static_cast<size_t> (c)].processSample (x);

            channels[c][i] = x;
        }
    }
}
