/*
 * Checks rendering through the built plugin by two routes. The file tests write a WAV, run a
 * RenderJob on it and read the output back, comparing levels because the plugin is meant to change
 * the sound. The in-memory tests drive an EffectSession directly and compare samples for identity,
 * so that block size, bypass and saved state are held to exact results. In both routes the
 * settings are in place before any audio is processed.
 */
#include "ToolTestSupport.h"
#include "plugin/ParameterIds.h"
#include "tests/support/WavFixture.h"

#include "analysis/HarmonicLevels.h"
#include "audio/TestSignal.h"
#include "hosting/EffectSession.h"
#include "hosting/HostView.h"
#include "jobs/RenderJob.h"

namespace zel::host
{
namespace
{
// Measures one frequency over all channels. For an odd length the extra sample falls into the
// measured half, so the window always reaches the end of the file.
double levelAt (const juce::AudioBuffer<float>& audio, double sampleRate, double hz)
{
    // The second half of the file: well after the filters have settled.
    const auto half = audio.getNumSamples() / 2;
    HarmonicLevels levels (sampleRate, { hz }, audio.getNumChannels(), half, audio.getNumSamples() - half);
    levels.add (audio, audio.getNumSamples(), 0);
    return levels.levelsInDecibels()[0];
}

// Opens a new session for every call, so no filter state carries over from one render to the next.
// Processing works in place, hence the copy that leaves the input intact for comparison.
juce::AudioBuffer<float> renderInMemory (const PluginSettings& settings, double sampleRate, int blockSize,
                                         const juce::AudioBuffer<float>& input)
{
    EffectSession session (builtPlugin(), sampleRate, input.getNumChannels(), blockSize);
    session.apply (settings);
    auto output = input;
    session.process (output);
    return output;
}

// Starts from a program and then overrides two of its parameters, so the tests using it cover both
// ways of setting the plugin.
PluginSettings buzzKillWithNarrowerCuts()
{
    PluginSettings settings;
    settings.program = "Buzz Kill";
    settings.assignments = { { Params::ids::q, 25.3 }, { Params::ids::freq, 50.2 } };
    return settings;
}
} // namespace

using Rendering = ScratchFolder;

TEST_F (Rendering, CleansFilesAtCommonRatesInMonoAndStereo)
{
    // The rates and channel counts are crossed, which gives six renders, and the trace names the
    // one that fails.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (channels) + " channel(s)");
            const auto input = hummyRecording (rate, channels, 3.0);
            WavFixture fixture;
            fixture.formatTag = 3;
            fixture.bitsPerSample = 32;
            fixture.sampleRate = rate;
            fixture.write (file ("in.wav"), input);

            RenderJob job;
            job.input = file ("in.wav");
            job.output = file ("out.wav");
            job.plugin = builtPlugin();
            const auto result = render (job);

            double outputRate = 0.0;
            const auto output = readWav (file ("out.wav"), &outputRate);
            // The shape is asserted before any level is measured, since a file of another length
            // would be measured over another stretch.
            ASSERT_EQ (output.getNumChannels(), channels);
            ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
            EXPECT_EQ (outputRate, rate);

            // The hum is checked twice: in the render's own report and by measuring the written
            // file independently. 23 dB means the amplitude falls to about a fourteenth. The tone
            // at 1000 Hz, away from the cuts, may move by only 0.1 dB.
            ASSERT_EQ (result.hum.rows.size(), 4u);
            EXPECT_GT (result.hum.rows[0].beforeDb - result.hum.rows[0].afterDb, 23.0);
            EXPECT_GT (levelAt (input, rate, 50.0) - levelAt (output, rate, 50.0), 23.0);
            EXPECT_GT (levelAt (input, rate, 100.0) - levelAt (output, rate, 100.0), 23.0);
            EXPECT_NEAR (levelAt (output, rate, 1000.0), levelAt (input, rate, 1000.0), 0.1);
        }
    }
}

TEST_F (Rendering, ReadsEveryWavEncodingAndWritesItBack)
{
    struct Case
    {
        // tag and bits describe the file that goes in; outputBits and outputIsFloat are what the
        // written file must show.
        int tag, bits, outputBits;
        bool outputIsFloat;
    };
    const Case cases[] = {
        { 1, 16, 16, false },
        { 1, 24, 24, false },
        { 1, 32, 32, true }, // JUCE writes 32-bit WAV as float, which holds every output value
        { 3, 32, 32, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bits) + (c.tag == 3 ? "-bit float" : "-bit integer"));
        const auto input = hummyRecording (48000.0, 2, 2.0);
        WavFixture fixture;
        fixture.formatTag = c.tag;
        fixture.bitsPerSample = c.bits;
        fixture.write (file ("in.wav"), input);

        RenderJob job;
        job.input = file ("in.wav");
        job.output = file ("out.wav");
        job.plugin = builtPlugin();
        const auto result = render (job);

        // This is the depth of the source, so it stays 32 for the integer case whose output turns
        // into float.
        EXPECT_EQ (result.input.bitsPerSample, c.bits);
        int bits = 0;
        bool isFloat = false;
        const auto output = readWav (file ("out.wav"), nullptr, &bits, &isFloat);
        EXPECT_EQ (bits, c.outputBits);
        EXPECT_EQ (isFloat, c.outputIsFloat);
        ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
        EXPECT_GT (levelAt (input, 48000.0, 50.0) - levelAt (output, 48000.0, 50.0), 23.0);
    }
}

TEST (RenderingInBlocks, OutputDoesNotDependOnTheBlockSize)
{
    const auto input = hummyRecording (48000.0, 2, 1.5);
    const auto reference = renderInMemory (buzzKillWithNarrowerCuts(), 48000.0, 512, input);

    // Without this, a render that passed the input straight through would agree with itself at
    // every block size and the test would prove nothing.
    ASSERT_FALSE (identical (reference, input));

    // The 1.5 s are 72000 samples, which 7, 512 and 4096 do not divide evenly, so whole blocks
    // alone cannot cover the input.
    for (const auto blockSize : { 1, 7, 4096 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_TRUE (identical (renderInMemory (buzzKillWithNarrowerCuts(), 48000.0, blockSize, input), reference));
    }
}

// One bypass is a field of the settings and the other a parameter of the plugin, added after the
// frequency and Q. The same settings without a bypass do alter the audio, as the block size test
// asserts, so identity here comes from the bypass.
TEST (RenderingBypassed, EitherBypassReturnsTheInputUnchanged)
{
    PluginSettings hostBypass = buzzKillWithNarrowerCuts();
    hostBypass.hostBypass = true;

    PluginSettings pluginBypass = buzzKillWithNarrowerCuts();
    pluginBypass.assignments.push_back ({ Params::ids::bypass, 1.0 });

    for (const auto channels : { 1, 2 })
    {
        const auto input = hummyRecording (48000.0, channels, 1.0);

        EXPECT_TRUE (identical (renderInMemory (hostBypass, 48000.0, 512, input), input)) << channels << " channel(s), host bypass";
        EXPECT_TRUE (identical (renderInMemory (pluginBypass, 48000.0, 512, input), input)) << channels << " channel(s), bypass=1";
    }
}

TEST (HostState, StateSavedThroughTheHostGivesTheSameRenderInANewInstance)
{
    const auto input = hummyRecording (48000.0, 2, 1.0);

    PluginSettings settings;
    settings.program = "Gentle 60 Hz";
    // Values set on top of the program, so a state that kept only the program's own values would
    // not match.
    settings.assignments = { { Params::ids::freq, 61.3 }, { Params::ids::harmonics, 5 }, { Params::ids::depth, 17.5 }, { Params::ids::q, 33 } };

    EffectSession original (builtPlugin(), 48000.0, 2, 512);
    original.apply (settings);
    juce::MemoryBlock state;
    original.getPlugin().getStateInformation (state);

    // Built with the same rate, channels and block size as the first session, so the state is the
    // only thing passed between them. No settings are applied here.
    EffectSession restored (builtPlugin(), 48000.0, 2, 512);
    restored.getPlugin().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // The state went straight to the plugin and not through apply, so pending parameter changes
    // are flushed here, before the settings are described or audio is processed.
    restored.flushParameterChanges();

    // The program selection is not part of the state; every parameter is.
    auto withoutProgram = [] (juce::StringArray lines) { lines.remove (0); return lines; };
    EXPECT_EQ (withoutProgram (HostView::describeSettings (restored.getPlugin())),
               withoutProgram (HostView::describeSettings (original.getPlugin())));

    auto fromOriginal = input, fromRestored = input;
    original.process (fromOriginal);
    restored.process (fromRestored);

    EXPECT_TRUE (identical (fromRestored, fromOriginal));
    // Rules out a restore that did nothing: the result must also differ from a render with default
    // settings.
    EXPECT_FALSE (identical (fromRestored, renderInMemory ({}, 48000.0, 512, input)));
}
} // namespace zel::host
