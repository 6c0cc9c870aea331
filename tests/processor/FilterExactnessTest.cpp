/*
 * Runs the processor and a plain reference filter side by side through 1500 random blocks and
 * demands the same bits in the audio, the meter peaks and the final filter sections. SettingsWalk
 * changes the settings from block to block; apply writes them into the processor's parameters,
 * while the reference receives the same struct directly. Both carry state across blocks, so they
 * must see the same preparations, settings and audio in the same order. The random generator is
 * shared by all these steps, so adding or moving a draw changes every block after it.
 */
#include "ProcessorAudio.h"
#include "ReferenceHumFilter.h"
#include "plugin/ParameterIds.h"
#include "plugin/cascade/KernelChoice.h"
#include "tests/support/CascadeKernelNames.h"
#include "tests/support/MulvoProcessorTestPeer.h"
#include "tests/support/SameBits.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <limits>
#include <random>
#include <tuple>

using namespace ProcessorAudio;

namespace
{
/** Audio that exercises the arithmetic: hum with noise at any level, silence, lone impulses,
    values deep in the denormal range and overloads. */
void fillBlock (Channels& audio, int numSamples, std::mt19937& rng, double sampleRate)
{
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    std::uniform_real_distribution<float> decades (-6.0f, 0.6f);
    // The kind, the level and the hum frequency are drawn once per block and shared by its
    // channels; the noise is drawn for each sample, so the channels still differ. The hum is a
    // multiple of 50 Hz from 50 to 400.
    const auto kind = rng() % 6;
    const auto level = std::pow (10.0f, decades (rng));
    const auto hum = 50.0 * static_cast<double> (1 + rng() % 8);

    for (auto& channel : audio)
    {
        // Sizes the channel for this block and clears it, which is why the silent case below has
        // nothing to do.
        channel.assign (static_cast<size_t> (numSamples), 0.0f);

        for (size_t i = 0; i < channel.size(); ++i)
        {
            switch (kind)
            {
                case 0: channel[i] = level * unit (rng); break;
                // The phase starts from zero in every block, so the hum jumps at block boundaries.
                // The noise added to it lies 40 dB below the level.
                case 1: channel[i] = level * static_cast<float> (std::sin (6.283185307179586 * hum * static_cast<double> (i) / sampleRate)) + 0.01f * level * unit (rng); break;
                case 2: break;
                // Impulses fall on samples 0, 97, 194 and so on, so a block of up to 97 samples
                // holds just one.
                case 3: channel[i] = (i % 97 == 0) ? level : 0.0f; break;
                case 4: channel[i] = 1.0e-40f * unit (rng); break;
                default: channel[i] = 4.0f * unit (rng); break;
            }
        }
    }
}

/** Settings a host or an automation lane could leave between two blocks, including raw
    harmonics values between the parameter's steps. Most blocks change nothing. Now and then freq,
    depth or q is NaN for a few blocks, after which the value it replaced comes back. */
class SettingsWalk
{
public:
    // replacedByNaN points into this member, so a walk must not be copied or moved while a NaN is
    // in place.
    ReferenceHumFilter::Settings settings;

    void next (std::mt19937& rng)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto sometimes = [&] { return unit (rng) < 0.3f; };

        // While a NaN is in place no other setting moves. Each call has an even chance of ending
        // it, so it lasts two blocks on average, and the block that gets the old value back
        // changes nothing else.
        if (replacedByNaN != nullptr)
        {
            if (unit (rng) < 0.5f)
            {
                *replacedByNaN = replaced;
                replacedByNaN = nullptr;
            }

            return;
        }

        if (unit (rng) < 0.03f)
        {
            // Harmonics and bypass are left out, so the stage count and the bypass test below
            // always work on real numbers.
            float* const candidates[] { &settings.freq, &settings.depth, &settings.q };
            replacedByNaN = candidates[rng() % std::size (candidates)];
            replaced = *replacedByNaN;
            *replacedByNaN = std::numeric_limits<float>::quiet_NaN();
            return;
        }

        if (sometimes()) settings.freq = 45.0f + 20.0f * unit (rng);
        if (sometimes()) settings.depth = 3.0f + 45.0f * unit (rng);
        if (sometimes()) settings.q = 5.0f + 35.0f * unit (rng);
        // Seven times in ten this is a whole number from 1 to 8. Otherwise it is anything from 0
        // up to 9, which reaches the rounding and both limits: 0.3 is held at one stage and 8.7 at
        // eight.
        if (sometimes()) settings.harmonics = unit (rng) < 0.7f ? static_cast<float> (1 + rng() % 8) : 9.0f * unit (rng);
        if (unit (rng) < 0.1f) settings.bypass = settings.bypass < 0.5f ? 1.0f : 0.0f;
    }

private:
    float* replacedByNaN = nullptr;
    float replaced = 0.0f;
};

void apply (MulvoProcessor& processor, const ReferenceHumFilter::Settings& settings)
{
    setRaw (processor, Params::ids::freq, settings.freq);
    setRaw (processor, Params::ids::harmonics, settings.harmonics);
    setRaw (processor, Params::ids::depth, settings.depth);
    setRaw (processor, Params::ids::q, settings.q);
    setRaw (processor, Params::ids::bypass, settings.bypass);
}
} // namespace

//==============================================================================
class FilterExactness : public testing::TestWithParam<std::tuple<int, CascadeKernel>>
{
};

TEST_P (FilterExactness, ProcessorMatchesThePlainFormulasBitForBit)
{
    const auto [numChannels, kernel] = GetParam();

    if (! canRun (kernel))
        GTEST_SKIP() << "this CPU cannot run the " << nameOf (kernel) << " kernel";

    // The lowest rates bring the guard at 0.45 times the rate into play: at 800 Hz it is 360 Hz,
    // which the eighth harmonic of 45 Hz just reaches.
    const double sampleRates[] { 48000.0, 44100.0, 96000.0, 192000.0, 22050.0, 8000.0, 1000.0, 800.0 };
    // Includes empty blocks and blocks longer than the 512 samples announced to prepareToPlay, so
    // a long block must work as well.
    const int blockSizes[] { 0, 1, 2, 3, 4, 5, 7, 9, 13, 14, 31, 32, 33, 255, 256, 257, 511, 512, 513, 1024, 1500 };

    MulvoProcessor processor (kernel);
    ReferenceHumFilter reference;
    SettingsWalk walk;
    const auto& settings = walk.settings;
    // The seed depends on the channel count and not on the kernel, so each kernel meets the same
    // sequence for a given layout.
    std::mt19937 rng (static_cast<unsigned> (1234 + numChannels));
    // Nine entries let a stage count from 1 to 8 serve directly as the index; entry 0 is not
    // checked.
    std::array<int, 9> blocksPerStageCount {};

    auto sampleRate = 48000.0;
    prepare (processor, sampleRate, numChannels);
    reference.prepare (sampleRate, numChannels);

    Channels audio (static_cast<size_t> (numChannels));
    juce::MidiBuffer midi;

    for (int block = 0; block < 1500; ++block)
    {
        if (rng() % 40 == 0)
        {
            sampleRate = sampleRates[rng() % std::size (sampleRates)];
            // Both filters must be prepared at the same block, or their states and coefficients
            // would part from here on.
            processor.prepareToPlay (sampleRate, 512);
            reference.prepare (sampleRate, numChannels);
        }

        walk.next (rng);
        apply (processor, settings);

        const auto numSamples = blockSizes[rng() % std::size (blockSizes)];
        fillBlock (audio, numSamples, rng, sampleRate);
        // Both filters work in place, so the copy has to be taken before either of them runs.
        auto expected = audio;

        float* pointers[2] {};
        float* expectedPointers[2] {};

        for (size_t c = 0; c < audio.size(); ++c)
        {
            pointers[c] = audio[c].data();
            expectedPointers[c] = expected[c].data();
        }

        // The buffer refers to the channels' own memory and copies nothing, so the result appears
        // in audio.
        juce::AudioBuffer<float> buffer (pointers, numChannels, numSamples);
        processor.processBlock (buffer, midi);
        const auto [inputPeak, outputPeak] = reference.process (expectedPointers, numChannels, numSamples, settings);

        // A bypassed block runs no stages, so counting it would credit a stage count that was not
        // tested.
        if (settings.bypass < 0.5f)
            ++blocksPerStageCount[static_cast<size_t> (reference.activeStages)];

        // Stops at the first difference, since the state carries it forward and later blocks would
        // only repeat the failure.
        for (size_t c = 0; c < audio.size(); ++c)
            ASSERT_TRUE (bitIdentical (audio[c], expected[c])) << "block " << block << ", channel " << c << ", "
                                                               << numSamples << " samples at " << sampleRate << " Hz";

        ASSERT_TRUE (sameBits (processor.meterLevels.inputPeak.load(), inputPeak)) << "block " << block;
        ASSERT_TRUE (sameBits (processor.meterLevels.outputPeak.load(), outputPeak)) << "block " << block;
    }

    // Every section ends where the formulas leave it, frozen stages and unused channels included.
    const auto& bank = MulvoProcessorTestPeer::filters (processor);

    // Goes through all eight stages and both channels whatever the layout, so a mono run also
    // checks that the second channel's sections match the reference.
    for (size_t s = 0; s < 8; ++s)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            const auto& ours = bank[s][c];
            const auto& theirs = reference.sections[s][c];
            EXPECT_TRUE (sameBits (ours.z1, theirs.z1) && sameBits (ours.z2, theirs.z2)) << "stage " << s << " channel " << c;
            EXPECT_TRUE (sameBits (ours.b0, theirs.b0) && sameBits (ours.b1, theirs.b1) && sameBits (ours.b2, theirs.b2)
                         && sameBits (ours.a1, theirs.a1) && sameBits (ours.a2, theirs.a2))
                << "stage " << s << " channel " << c;
        }
    }

    // The random walk must have run every stage count, or it proved less than it claims.
    for (size_t stages = 1; stages <= 8; ++stages)
        EXPECT_GT (blocksPerStageCount[stages], 20) << stages << " stages";
}

INSTANTIATE_TEST_SUITE_P (EveryLayoutAndKernel, FilterExactness, testing::Combine (testing::Values (1, 2), testing::ValuesIn (allCascadeKernels)),
                          [] (const testing::TestParamInfo<std::tuple<int, CascadeKernel>>& param) {
                              // The layout and the kernel together make each name unique, as the
                              // framework requires, which also limits names to letters, digits and
                              // underscores.
                              return std::string (std::get<0> (param.param) == 1 ? "Mono_" : "Stereo_") + nameOf (std::get<1> (param.param));
                          });
