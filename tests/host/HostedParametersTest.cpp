/*
 * Loads the built VST3 bundle through JUCE's hosting classes and checks what a host gets to see:
 * identity, parameter list, fixed properties, programs and channel layouts. Each test asks
 * loadHostedPlugin for an instance and stops at once if that fails. Parameters are addressed by
 * position, so the order pinned down in one test is what the program test builds on.
 */
#include "tests/support/HostedPlugin.h"

#include <gtest/gtest.h>

TEST (HostedPlugin, DescriptionMatchesTheDeclaredIdentity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ZEL_VST3_BUNDLE);
    // Exactly one plug-in type in the bundle; the assertion also guards the access to types[0].
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, "ZEL MULVO");
    EXPECT_EQ (d.manufacturerName, "ZEL Audio");
    EXPECT_EQ (d.version, "0.1.0");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
}

TEST (HostedPlugin, SevenParametersInHostOrder)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    struct Expected
    {
        juce::String id, name, defaultText;
    };
    // A row's position is the expected parameter index. The first five rows are the plug-in's own
    // parameters with ids derived by vst3IdFor; the wrapper adds the last two, whose ids are
    // written as decimal numbers. That is why "Bypass" appears twice.
    const Expected expected[] = {
        { vst3IdFor ("freq"), "Freq", "50.0 Hz" },
        { vst3IdFor ("harmonics"), "Harmonics", "4" },
        { vst3IdFor ("depth"), "Depth", "24.0 dB" },
        { vst3IdFor ("q"), "Width", "Q 20" },
        { vst3IdFor ("bypass"), "Bypass", "Off" },
        { "1652125811", "Bypass", "Off" },         // 0x62797073, "byps": the wrapper's own
        { "1886548852", "Program", "50 Hz (EU)" }, // 0x70727374
    };

    const auto& params = plugin->getParameters();
    // The loop indexes both lists up to 6, so a different count has to end the test here.
    ASSERT_EQ (params.size(), 7);

    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (i);
        // Only the hosted parameter class offers getParameterID, hence the cast from the general
        // parameter type.
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        EXPECT_EQ (p->getName (64), expected[i].name);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText);
        EXPECT_TRUE (p->isAutomatable());
    }

    // The host's bypass switch is the wrapper's parameter at index 5, not the plug-in's own at
    // index 4.
    EXPECT_EQ (plugin->getBypassParameter(), params[5]);
}

TEST (HostedPlugin, FixedAnswersOfAnInstance)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "ZEL MULVO");
    // Zero latency means a host has no delay to compensate for.
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_FALSE (plugin->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST (HostedPlugin, ProgramParameterSelectsTheFactoryPrograms)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    // JUCE's hosting lists programs only through the parameter flagged as program change.
    const juce::StringArray names { "50 Hz (EU)", "60 Hz (US)", "Strong 50 Hz", "Gentle 60 Hz", "Buzz Kill" };
    ASSERT_EQ (plugin->getNumPrograms(), names.size());

    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]);

    // Positions 6 and 1 are Program and Harmonics in the host order.
    auto* program = plugin->getParameters()[6];
    auto* harmonics = plugin->getParameters()[1];
    // Five programs spread over 0 to 1 lie 1/4 apart, so index i is i / 4: program 2 is 0.5, and
    // the last one is 4 / 4 = 1.
    program->setValueNotifyingHost (2.0f / 4.0f);

    EXPECT_EQ (plugin->getCurrentProgram(), 2);
    EXPECT_EQ (program->getCurrentValueAsText(), "Strong 50 Hz");
    // Harmonics moves from its default of 4 to 6, which shows that the preset was applied and not
    // just its name selected. No audio block is processed in between.
    EXPECT_EQ (harmonics->getCurrentValueAsText(), "6");
}

TEST (HostedPlugin, MonoAndStereoLayoutsAcceptedMixedOnesRefused)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    // Input and output have to match, but that alone is not enough: the three-channel case matches
    // and is still refused.
    const Case cases[] = {
        { mono, mono, true },
        { stereo, stereo, true },
        { mono, stereo, false },
        { stereo, mono, false },
        { juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.in.getDescription() + " in, " + c.out.getDescription() + " out").toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // This only asks whether the layout would be accepted, so one instance can answer for
        // every case.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted);
    }
}
