/*
 * Checks that each cascade kernel gives the same bits as the portable one, and that the processor
 * picks the right kernel. Both kernels start from copies of one random bank and filter copies of
 * the same noise, and after each block the audio and the filter state are compared. The state
 * carries over from block to block, so a difference left behind by one block would spoil the next.
 * The last test works out the expected choice from canRun and the environment and compares it with
 * what the code picks.
 */
#include "ProcessorAudio.h"
#include "plugin/HumFilterDesign.h"
#include "plugin/cascade/KernelChoice.h"
#include "tests/support/CascadeKernelNames.h"
#include "tests/support/SameBits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace ProcessorAudio;

namespace
{
/** Coefficients of narrow cuts anywhere from 40 Hz to 540 Hz; the state is left alone. */
void redesign (FilterBank& bank, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    for (auto& stage : bank)
    {
        // The compiler may evaluate the three draws in any order, so the designs can differ
        // between builds. That does no harm, because the banks compared are copies of one another.
        HumFilterDesign::designPeak (stage[0], 40.0 + 500.0 * unit (rng), 44100.0, 0.1 + 0.8 * unit (rng), 5.0 + 35.0 * unit (rng));
        HumFilterDesign::copyCoefficients (stage[0], stage[1]);
    }
}

FilterBank randomBank (std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit (-0.5, 0.5);
    FilterBank bank {};
    redesign (bank, rng);

    for (auto& stage : bank)
    {
        for (auto& section : stage)
        {
            // The sections start with state that is not zero, so a kernel that loads it wrongly
            // shows up from the first samples.
            section.z1 = unit (rng);
            section.z2 = unit (rng);
        }
    }

    return bank;
}

/** Noise at a level anywhere from -120 dB to +12 dB, with samples deep in the denormal range
    and overloads mixed in. */
Channels awkwardNoise (int numChannels, int numSamples, std::mt19937& rng)
{
    // The draw is a power of ten: -6 gives 0.000001, or -120 dB, and 0.6 gives about 4, or +12 dB.
    std::uniform_real_distribution<float> decades (-6.0f, 0.6f);
    auto audio = noise (numChannels, numSamples, static_cast<unsigned> (rng()), std::pow (10.0f, decades (rng)));

    for (auto& channel : audio)
    {
        for (auto& sample : channel)
        {
            // About one sample in 64 becomes 1e-40, below the smallest normal float of about
            // 1.2e-38, and about one in 64 becomes a large overload.
            const auto kind = rng() % 64;

            if (kind == 0)
                sample = 1.0e-40f;
            else if (kind == 1)
                sample = -3.0e4f;
        }
    }

    return audio;
}
} // namespace

//==============================================================================
class CascadeKernels : public testing::TestWithParam<CascadeKernel>
{
};

TEST_P (CascadeKernels, GiveThePortableBitsForEveryStageCountLayoutAndBlockLength)
{
    const auto kernel = GetParam();

    if (! canRun (kernel))
        GTEST_SKIP() << "this CPU cannot run the " << nameOf (kernel) << " kernel";

    // Every length up to past the longest pipeline, the lengths around the chunks and vector
    // widths of the kernels, and long blocks.
    std::vector<int> lengths;

    for (int length = 1; length <= 20; ++length)
        lengths.push_back (length);

    for (auto length : { 31, 32, 33, 255, 256, 257, 511, 512, 513, 700, 1023, 1024, 1025, 4096 })
        lengths.push_back (length);

    // A fixed seed keeps the sequence the same from run to run, so a failure can be repeated.
    std::mt19937 rng (99);

    for (int numStages = 1; numStages <= 8; ++numStages)
    {
        for (int numChannels = 1; numChannels <= 2; ++numChannels)
        {
            for (auto numSamples : lengths)
            {
                auto bank = randomBank (rng);
                auto portableBank = bank;

                // The same coefficients for two blocks, new ones, then the same again: state
                // carries across every boundary.
                for (int block = 0; block < 4; ++block)
                {
                    if (block == 2)
                    {
                        redesign (bank, rng);
                        // This copies the state as well as the coefficients. It hides no
                        // difference, since the check at the end of the block before has already
                        // found the two banks equal.
                        portableBank = bank;
                    }

                    auto audio = awkwardNoise (numChannels, numSamples, rng);
                    auto expected = audio;
                    // With one channel, back() is channel 0 again, so the second pointer is valid
                    // but repeats the first.
                    float* pointers[2] { audio[0].data(), audio.back().data() };
                    float* expectedPointers[2] { expected[0].data(), expected.back().data() };

                    {
                        // Both kernels run under the same denormal mode, and the scope ends before
                        // the comparisons so that they run in the normal one.
                        juce::ScopedNoDenormals noDenormals;
                        runCascade (kernel, bank, numStages, pointers, numChannels, numSamples);
                        runCascadePortable (portableBank, numStages, expectedPointers, numChannels, numSamples);
                    }

                    const auto where = [&] { return testing::Message() << numStages << " stages, " << numChannels << " channels, "
                                                                       << numSamples << " samples, block " << block; };

                    for (size_t c = 0; c < audio.size(); ++c)
                        ASSERT_TRUE (bitIdentical (audio[c], expected[c])) << where() << ", channel " << c;

                    // Comparing the whole bank catches an error that has not reached the output
                    // yet, and a kernel that touches stages beyond numStages.
                    ASSERT_TRUE (sameBits (bank, portableBank)) << where();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryKernel, CascadeKernels, testing::ValuesIn (allCascadeKernels), kernelTestName);

//==============================================================================
TEST (CascadeKernelChoice, TheFastestKernelThisCpuRunsUnlessTheEnvironmentNamesAnother)
{
    const auto chosen = cascadeKernelForThisMachine();
    std::printf ("cascade kernel for this machine: %s\n", nameOf (chosen));

    auto expected = CascadeKernel::portable;

    // The last kernel that can run wins, so this relies on allCascadeKernels being listed from
    // slowest to fastest.
    for (const auto kernel : allCascadeKernels)
        if (canRun (kernel))
            expected = kernel;

    // A name that matches no kernel, or one this CPU cannot run, leaves the fastest kernel as the
    // expected one.
    if (const auto* requested = std::getenv ("ZEL_CASCADE_KERNEL"))
        for (const auto kernel : allCascadeKernels)
            if (std::strcmp (requested, nameOf (kernel)) == 0 && canRun (kernel))
                expected = kernel;

    // One side is a std::string so that the text is compared and not two pointers, and a failure
    // prints readable names.
    EXPECT_EQ (nameOf (chosen), std::string (nameOf (expected)));

    // A processor takes the kernel it is given where the CPU runs it, and the machine's choice
    // otherwise.
    EXPECT_EQ (MulvoProcessor().getCascadeKernel(), chosen);

    for (const auto kernel : allCascadeKernels)
        EXPECT_EQ (MulvoProcessor (kernel).getCascadeKernel(), canRun (kernel) ? kernel : chosen) << nameOf (kernel);
}
