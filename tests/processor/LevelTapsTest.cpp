/*
 * Checks the input and output peak meters, first through measurePeak alone and then through the
 * meterLevels that processBlock leaves behind. Test audio lives in Channels vectors, and referTo
 * wraps these in a JUCE buffer without copying, so a processor or a test can change the samples
 * under the buffer. The processor tests prepare first, then run blocks, then load the two atomics,
 * which describe the latest block. Several tests rely on the buffer's cleared flag, which is
 * separate from the sample values.
 */
#include "ProcessorAudio.h"
#include "plugin/MeasurePeak.h"
#include "plugin/ParameterIds.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ProcessorAudio;

namespace
{
struct PeakCase
{
    const char* what;
    Channels channels;
    float expected;
};

// The returned buffer points into audio, which must outlive it and must not be resized meanwhile.
// It takes one to eight channels, all as long as the first. The local pointer array may go away
// because AudioBuffer keeps its own list of channel pointers.
juce::AudioBuffer<float> referTo (Channels& audio)
{
    float* pointers[8] {};

    for (size_t c = 0; c < audio.size(); ++c)
        pointers[c] = audio[c].data();

    return { pointers, static_cast<int> (audio.size()), static_cast<int> (audio[0].size()) };
}

void processOne (MulvoProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace

//==============================================================================
TEST (LevelTaps, PeakIsTheLargestMagnitudeOverEveryChannel)
{
    // Blocks long enough for the vectorised part, with the loudest sample anywhere in them.
    const auto longBlock = [] (size_t loudAt, float loud) {
        // With vectors of four floats, 53 samples make thirteen vectors and one left over: index
        // 15 ends the fourth vector and index 52 is the leftover.
        std::vector<float> samples (53);

        // The filler cycles from -0.03 to 0.03, far below the planted peaks of 0.8 and 0.9, so a
        // missed peak gives a clearly different result.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.01f * static_cast<float> (i % 7) - 0.03f;

        samples[loudAt] = loud;
        return samples;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN at index 3 comes well before the peak at 40, so a running maximum that let the NaN
    // stick would lose the -0.8.
    auto nanBeforePeak = longBlock (40, -0.8f);
    nanBeforePeak[3] = nan;

    const PeakCase cases[] {
        { "largest sample negative", { { 0.5f, -1.5f, 1.0f } }, 1.5f },
        { "louder than full scale", { { 0.25f, 3.0f } }, 3.0f },
        { "loudest in the last of three channels", { { 0.1f }, { 0.2f }, { -0.9f } }, 0.9f },
        { "loud left, silent right", { { 0.0f, -0.7f, 0.6f }, { 0.0f, 0.0f, 0.0f } }, 0.7f },
        { "long block, loudest first", { longBlock (0, -0.9f) }, 0.9f },
        { "long block, loudest where the fourth vector ends", { longBlock (15, 0.9f) }, 0.9f },
        { "long block, loudest in the tail", { longBlock (52, -0.9f) }, 0.9f },
        { "a NaN sample is passed over", { { 0.3f, nan, -0.4f } }, 0.4f },
        { "a NaN sample in a long block is passed over", { nanBeforePeak }, 0.8f },
    };

    // Each case is copied because referTo needs a Channels it may write to, and the table is
    // const.
    for (auto c : cases)
        EXPECT_EQ (measurePeak (referTo (c.channels)), c.expected) << c.what;
}

TEST (LevelTaps, BufferFlaggedClearMeasuresZeroWithoutReadingIt)
{
    Channels audio { { 0.5f, 0.5f } };
    auto buffer = referTo (audio);
    // This zeroes the samples and sets the flag. A write through the vector does not reset the
    // flag, as a write through the buffer would.
    buffer.clear();
    audio[0][1] = 0.8f; // behind the buffer's back: the flag still says silence

    EXPECT_EQ (measurePeak (buffer), 0.0f);
}

//==============================================================================
TEST (LevelTaps, BypassedBlocksGiveEqualPeaks)
{
    MulvoProcessor processor;
    prepare (processor, 48000.0, 2);
    setRaw (processor, Params::ids::bypass, 1.0f);

    for (unsigned block = 0; block < 20; ++block)
    {
        // Lengths run from 100 to 803 samples and noise amplitudes from 0.07 to 1.4, so the -1.5
        // planted next stays the largest magnitude in each block. Its index moves from 0 to 19
        // with the block number.
        auto audio = noise (2, 100 + 37 * static_cast<int> (block), block, 0.07f * static_cast<float> (block + 1));
        audio[0][block] = -1.5f;
        auto buffer = referTo (audio);
        processOne (processor, buffer);
        EXPECT_EQ (processor.meterLevels.inputPeak.load(), 1.5f);
        EXPECT_EQ (processor.meterLevels.outputPeak.load(), 1.5f);
    }
}

TEST (LevelTaps, HumToneSettlesAbout24dBDown)
{
    MulvoProcessor processor;
    prepare (processor, 48000.0, 2);
    // A 480-sample block is 10 ms, half a period at 50 Hz, so each block holds one crest or trough
    // and its input peak comes out near 0.5. At 24 dB down the output peak is about 0.0316.
    Channels audio { sine (50.0, 48000.0, 3 * 48000), std::vector<float> (3 * 48000) };
    processInBlocks (processor, audio, 480);

    // The last block's taps: the left channel carries the tone, the silent right adds nothing.
    const auto ratioDb = 20.0 * std::log10 (processor.meterLevels.outputPeak.load() / processor.meterLevels.inputPeak.load());
    EXPECT_NEAR (processor.meterLevels.inputPeak.load(), 0.5f, 0.001f);
    EXPECT_NEAR (ratioDb, -24.0, 0.5);
}

TEST (LevelTaps, ZeroSampleBlockSetsBothPeaksToZero)
{
    for (const auto bypass : { 0.0f, 1.0f })
    {
        MulvoProcessor processor;
        prepare (processor, 48000.0, 2);
        setRaw (processor, Params::ids::bypass, bypass);

        // The loud block leaves a non-zero reading, so the zeros below must have been written by
        // the empty block and are not just initial values.
        auto loud = noise (2, 512, 3);
        processInBlocks (processor, loud, 512);
        ASSERT_GT (processor.meterLevels.inputPeak.load(), 0.0f);

        juce::AudioBuffer<float> empty (2, 0);
        processOne (processor, empty);
        EXPECT_EQ (processor.meterLevels.inputPeak.load(), 0.0f) << "bypass " << bypass;
        EXPECT_EQ (processor.meterLevels.outputPeak.load(), 0.0f) << "bypass " << bypass;
    }
}

TEST (LevelTaps, BlockFlaggedClearHasNoInputButMayRing)
{
    for (const auto bypass : { 0.0f, 1.0f })
    {
        MulvoProcessor processor;
        prepare (processor, 48000.0, 2);
        Channels hum (2, sine (50.0, 48000.0, 4800));
        processInBlocks (processor, hum, 480);
        // Bypass is switched after the hum has run, so in both passes the cuts have been fed
        // before the silent block arrives.
        setRaw (processor, Params::ids::bypass, bypass);

        juce::AudioBuffer<float> silence (2, 480);
        silence.clear();
        processOne (processor, silence);

        EXPECT_EQ (processor.meterLevels.inputPeak.load(), 0.0f) << "bypass " << bypass;

        if (bypass > 0.5f)
        {
            // In bypass nothing is written to the block, so its cleared flag survives.
            EXPECT_EQ (processor.meterLevels.outputPeak.load(), 0.0f);
            EXPECT_TRUE (silence.hasBeenCleared());
        }
        else
        {
            // The cuts' state decays into the silent block, and the buffer now holds that.
            EXPECT_GT (processor.meterLevels.outputPeak.load(), 0.0f);
            EXPECT_FALSE (silence.hasBeenCleared());
            // The magnitude is taken over both channels of the processed buffer, which ties the
            // output tap to the samples the host receives.
            EXPECT_EQ (processor.meterLevels.outputPeak.load(), silence.getMagnitude (0, 480));
        }
    }
}
