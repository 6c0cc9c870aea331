#include "ProcessorAudio.h"
#include "ReferenceHumFilter.h"
#include "plugin/ParameterIds.h"
#include "tests/support/MulvoProcessorTestPeer.h"

#include <gtest/gtest.h>

using namespace ProcessorAudio;

namespace
{
struct SteadyToneCase
{
    float harmonics;
    double frequency;
    double expectedDb;
    double toleranceDb;
};

struct StageCountCase
{
    float rawHarmonics;
    int expectedStages;
};

struct GuardCase
{
    double sampleRate;
    float freq;
    float harmonics, otherHarmonics;
    bool identical;
};

bool sectionsEqual (const Biquad& a, const Biquad& b)
{
    return std::memcmp (&a, &b, sizeof (Biquad)) == 0;
}
} // namespace

//==============================================================================
TEST (HumFilterBank, SteadyTonesAtDefaultSettings)
{
    // One stage is exactly the depth down at its centre; the cascade of four is about that at
    // each harmonic and leaves the rest of the spectrum alone.
    const SteadyToneCase cases[] {
        { 1.0f, 50.0, -24.0, 0.01 },
        { 4.0f, 50.0, -24.0, 1.0 },
        { 4.0f, 100.0, -24.0, 1.0 },
        { 4.0f, 150.0, -24.0, 1.0 },
        { 4.0f, 200.0, -24.0, 1.0 },
        { 4.0f, 1000.0, 0.0, 0.05 },
    };

    for (const auto& tone : cases)
    {
        MulvoProcessor processor;
        prepare (processor, 48000.0, 2);
        setRaw (processor, Params::ids::harmonics, tone.harmonics);

        for (auto gain : steadyGainDb (processor, tone.frequency, 48000.0, 2))
            EXPECT_NEAR (gain, tone.expectedDb, tone.toleranceDb) << tone.frequency << " Hz with " << tone.harmonics << " harmonics";
    }
}

TEST (HumFilterBank, StageCountIsRawHarmonicsRoundedHalfUpAndHeld)
{
    const StageCountCase cases[] {
        { 0.0f, 1 },
        { 1.4f, 1 },
        { 1.5f, 2 },
        { 4.4f, 4 },
        { 4.5f, 5 },
        { 7.49f, 7 },
        { 8.5f, 8 },
        { 20.0f, 8 },
        { -3.0f, 1 },
    };

    for (const auto& c : cases)
    {
        // The top harmonic that should run is cut deeply; the one above it only feels the skirts
        // of its neighbours' cuts (at most about 3.4 dB, with eight stages).
        const auto gainAt = [&] (double frequency) {
            MulvoProcessor processor;
            prepare (processor, 48000.0, 1);
            setRaw (processor, Params::ids::harmonics, c.rawHarmonics);
            return steadyGainDb (processor, frequency, 48000.0, 1)[0];
        };

        EXPECT_LT (gainAt (50.0 * c.expectedStages), -20.0) << "raw " << c.rawHarmonics;

        if (c.expectedStages < 8)
        {
            EXPECT_GT (gainAt (50.0 * (c.expectedStages + 1)), -6.0) << "raw " << c.rawHarmonics;
        }
    }
}

TEST (HumFilterBank, StagesAtOrAboveTheGuardPassTheSignalUnchanged)
{
    // Below about 1156 Hz the top harmonics reach 0.45 x the sample rate. Such a stage runs as a
    // unity section, so running it or not gives the same bits; a stage below the guard does cut.
    const GuardCase cases[] {
        { 800.0, 45.0f, 8.0f, 7.0f, true },   // 360 Hz is exactly the guard
        { 800.0, 45.0f, 7.0f, 6.0f, false },  // 315 Hz is below it
        { 1000.0, 65.0f, 8.0f, 6.0f, true },  // 455 and 520 Hz are above 450
        { 1160.0, 65.0f, 8.0f, 7.0f, false }, // 520 Hz is below 522
    };

    for (const auto& c : cases)
    {
        const auto run = [&] (float harmonics) {
            MulvoProcessor processor;
            prepare (processor, c.sampleRate, 2, 64);
            setRaw (processor, Params::ids::freq, c.freq);
            setRaw (processor, Params::ids::harmonics, harmonics);
            auto audio = noise (2, 4000, 7);
            processInBlocks (processor, audio, 64);
            return audio;
        };

        const auto a = run (c.harmonics);
        const auto b = run (c.otherHarmonics);
        EXPECT_EQ (bitIdentical (a[0], b[0]) && bitIdentical (a[1], b[1]), c.identical)
            << c.sampleRate << " Hz, " << c.freq << " Hz x " << c.harmonics << " vs " << c.otherHarmonics;
    }
}

//==============================================================================
TEST (HumFilterBank, BypassPassesAudioAndFreezesTheBank)
{
    // One processor is bypassed for a stretch in the middle; the other never sees that stretch.
    // Before and after it they must give the same bits: the bank neither ran nor reset.
    MulvoProcessor bypassed, control;
    prepare (bypassed, 48000.0, 2);
    prepare (control, 48000.0, 2);

    auto before = noise (2, 3000, 1);
    auto during = noise (2, 3000, 2);
    auto after = noise (2, 3000, 3);
    auto beforeCopy = before;
    auto afterCopy = after;
    const auto duringInput = during;

    processInBlocks (bypassed, before, 512);
    processInBlocks (control, beforeCopy, 512);

    setRaw (bypassed, Params::ids::bypass, 1.0f);
    setRaw (bypassed, Params::ids::harmonics, 8.0f); // a bypassed block redesigns nothing either
    processInBlocks (bypassed, during, 500);
    EXPECT_TRUE (bitIdentical (during[0], duringInput[0]) && bitIdentical (during[1], duringInput[1]));
    EXPECT_EQ (bypassed.meterLevels.outputPeak.load(), bypassed.meterLevels.inputPeak.load());
    EXPECT_EQ (MulvoProcessorTestPeer::activeStages (bypassed), 4);

    setRaw (bypassed, Params::ids::bypass, 0.0f);
    setRaw (bypassed, Params::ids::harmonics, 4.0f);
    processInBlocks (bypassed, after, 512);
    processInBlocks (control, afterCopy, 512);
    EXPECT_TRUE (bitIdentical (after[0], afterCopy[0]) && bitIdentical (after[1], afterCopy[1]));
}

TEST (HumFilterBank, StagesDroppedByFewerHarmonicsFreezeAndResume)
{
    MulvoProcessor processor;
    ReferenceHumFilter reference;
    prepare (processor, 48000.0, 2);
    reference.prepare (48000.0, 2);

    ReferenceHumFilter::Settings settings;
    const auto runBoth = [&] (float harmonics, unsigned seed) {
        settings.harmonics = harmonics;
        setRaw (processor, Params::ids::harmonics, harmonics);
        auto audio = noise (2, 2048, seed);
        auto expected = audio;
        processInBlocks (processor, audio, 256);

        for (int start = 0; start < 2048; start += 256)
        {
            float* block[] { expected[0].data() + start, expected[1].data() + start };
            reference.process (block, 2, 256, settings);
        }

        return bitIdentical (audio[0], expected[0]) && bitIdentical (audio[1], expected[1]);
    };

    EXPECT_TRUE (runBoth (8.0f, 1));
    const auto frozen = MulvoProcessorTestPeer::filters (processor);

    EXPECT_TRUE (runBoth (2.0f, 2));
    const auto& bank = MulvoProcessorTestPeer::filters (processor);

    for (size_t s = 0; s < 8; ++s)
        for (size_t c = 0; c < 2; ++c)
            EXPECT_EQ (sectionsEqual (bank[s][c], frozen[s][c]), s >= 2) << "stage " << s << " channel " << c;

    // Raised again, the stages go on from the state they kept.
    EXPECT_TRUE (runBoth (8.0f, 3));
}

TEST (HumFilterBank, ZeroSampleBlockStillDesignsUnlessBypassed)
{
    MulvoProcessor processor;
    prepare (processor, 48000.0, 2);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;

    setRaw (processor, Params::ids::bypass, 1.0f);
    setRaw (processor, Params::ids::harmonics, 6.0f);
    processor.processBlock (empty, midi);
    EXPECT_EQ (MulvoProcessorTestPeer::activeStages (processor), 4);

    setRaw (processor, Params::ids::bypass, 0.0f);
    processor.processBlock (empty, midi);
    EXPECT_EQ (MulvoProcessorTestPeer::activeStages (processor), 6);
    EXPECT_LT (MulvoProcessorTestPeer::filters (processor)[5][1].b0, 1.0); // a cut at 300 Hz
}

//==============================================================================
TEST (HumFilterBank, MonoUsesOnlyChannelZeroOfEachStage)
{
    MulvoProcessor mono, stereo;
    prepare (mono, 48000.0, 1);
    prepare (stereo, 48000.0, 2);
    setRaw (mono, Params::ids::harmonics, 8.0f);
    setRaw (stereo, Params::ids::harmonics, 8.0f);

    auto stereoAudio = noise (2, 5000, 11);
    Channels monoAudio { stereoAudio[0] };
    processInBlocks (mono, monoAudio, 333);
    processInBlocks (stereo, stereoAudio, 333);

    // Channel 0 of a mono processor is filtered exactly as the left channel of a stereo one.
    EXPECT_TRUE (bitIdentical (monoAudio[0], stereoAudio[0]));

    for (const auto& stage : MulvoProcessorTestPeer::filters (mono))
    {
        EXPECT_NE (stage[0].z1, 0.0);
        EXPECT_EQ (stage[1].z1, 0.0);
        EXPECT_EQ (stage[1].z2, 0.0);
    }
}

TEST (HumFilterBank, PrepareToPlayLeavesNoStateBehind)
{
    // Loud hum at one rate, then a new rate: the first block afterwards is what a fresh
    // processor at the new rate gives.
    MulvoProcessor reused, fresh;
    prepare (reused, 48000.0, 2);
    Channels hum (2, sine (50.0, 48000.0, 9000, 4.0f));
    processInBlocks (reused, hum, 512);

    reused.prepareToPlay (44100.0, 512);
    prepare (fresh, 44100.0, 2);

    auto audio = noise (2, 1024, 5);
    auto expected = audio;
    processInBlocks (reused, audio, 512);
    processInBlocks (fresh, expected, 512);
    EXPECT_TRUE (bitIdentical (audio[0], expected[0]) && bitIdentical (audio[1], expected[1]));
}

TEST (HumFilterBank, BlocksBeforePrepareToPlayRunAt48kHzStereo)
{
    const auto run = [] (double sampleRate) {
        MulvoProcessor processor;

        if (sampleRate > 0.0)
            prepare (processor, sampleRate, 2);

        auto audio = noise (2, 2000, 9);
        processInBlocks (processor, audio, 500);
        return audio;
    };

    const auto unprepared = run (0.0);
    const auto at48k = run (48000.0);
    const auto at44k = run (44100.0);

    EXPECT_TRUE (bitIdentical (unprepared[0], at48k[0]) && bitIdentical (unprepared[1], at48k[1]));
    EXPECT_FALSE (bitIdentical (unprepared[0], at44k[0]));
}
