/*
 * Checks what the processor tells a host before and around playback: its fixed properties, its
 * default buses, the layouts it accepts and how many channels it touches once prepared. Layouts
 * are built with layoutOf and are either just queried or actually applied. When one is applied,
 * that happens before prepareToPlay, since preparation works from the current layout.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Each set becomes one bus. An empty list means no bus at all, which differs from a list holding
// Set::disabled(), where the bus exists but has no channels.
juce::AudioProcessor::BusesLayout layoutOf (std::vector<Set> inputs, std::vector<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.addArray (inputs.data(), static_cast<int> (inputs.size()));
    layout.outputBuses.addArray (outputs.data(), static_cast<int> (outputs.size()));
    return layout;
}
} // namespace

TEST (ProcessorShell, FixedAnswers)
{
    MulvoProcessor processor;
    EXPECT_EQ (processor.getName(), "ZEL MULVO");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    // The processor has a parameter with the id "bypass", but it is not offered to the host as the
    // dedicated bypass control.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

TEST (ProcessorShell, DeclaresStereoInputAndOutputBuses)
{
    MulvoProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    // Equal channel counts are not enough: "discrete 2 -> stereo" has two channels on each side
    // and is refused. Equal sets are not enough either, as LCR and 5.1 show.
    const struct
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    } cases[] = {
        { "mono -> mono", layoutOf ({ Set::mono() }, { Set::mono() }), true },
        { "stereo -> stereo", layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono -> stereo", layoutOf ({ Set::mono() }, { Set::stereo() }), false },
        { "stereo -> mono", layoutOf ({ Set::stereo() }, { Set::mono() }), false },
        { "no input -> stereo", layoutOf ({}, { Set::stereo() }), false },
        { "disabled input", layoutOf ({ Set::disabled() }, { Set::stereo() }), false },
        { "stereo -> no output", layoutOf ({ Set::stereo() }, {}), false },
        { "LCR -> LCR", layoutOf ({ Set::createLCR() }, { Set::createLCR() }), false },
        { "5.1 -> 5.1", layoutOf ({ Set::create5point1() }, { Set::create5point1() }), false },
        { "discrete 2 -> stereo", layoutOf ({ Set::discreteChannels (2) }, { Set::stereo() }), false },
    };

    MulvoProcessor processor;

    // This is a query and leaves the processor's layout alone, so one instance can serve all the
    // cases.
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST (ProcessorShell, PrepareToPlayServesAtMostTwoChannelsOfTheCurrentLayout)
{
    MulvoProcessor processor;
    // Mono has to be in place before prepareToPlay, because the buffer below deliberately carries
    // one channel more than the layout.
    ASSERT_TRUE (processor.setBusesLayout (layoutOf ({ Set::mono() }, { Set::mono() })));
    processor.prepareToPlay (44100.0, 256);

    // In mono the second channel of a buffer is left exactly as the host gave it.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // Both channels get the same impulse, so any difference afterwards comes from which channel
    // was processed.
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_NE (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 0), 1.0f);
    // The sample after the impulse is still zero, so no filter ringing reached the second channel.
    EXPECT_EQ (buffer.getSample (1, 1), 0.0f);
}
