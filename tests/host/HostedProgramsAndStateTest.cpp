// Programs and saved state through JUCE's VST3 hosting, as a JUCE-based DAW works with them.
#include "plugin/ParameterIds.h"
#include "tests/support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::String programParameterId = "1886548852"; // 0x70727374, the wrapper's "prst"
const juce::String wrapperBypassId = "1652125811";    // 0x62797073, the wrapper's "byps"

/** A parameter set through the hosted instance reaches the plug-in's processor with the next
    block, as in a running host. */
void processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

/** What a host shows for the five parameters. */
juce::StringArray shownValues (juce::AudioPluginInstance& plugin)
{
    juce::StringArray texts;

    for (auto* id : Params::ids::all)
        texts.add (hostedParameter (plugin, vst3IdFor (id))->getCurrentValueAsText());

    return texts;
}
} // namespace

TEST (HostedPrograms, TheFactoryPresetsAreTheHostsProgramList)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getNumPrograms(), 5);
    const char* names[] = { "50 Hz (EU)", "60 Hz (US)", "Strong 50 Hz", "Gentle 60 Hz", "Buzz Kill" };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]);

    EXPECT_EQ (plugin->getCurrentProgram(), 0);
}

TEST (HostedPrograms, TheProgramParameterSelectsAPresetAndLeavesBypassAlone)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);

    hostedParameter (*plugin, vst3IdFor (Params::ids::bypass))->setValueNotifyingHost (1.0f);
    processOneBlock (*plugin);

    auto* program = hostedParameter (*plugin, programParameterId);
    ASSERT_NE (program, nullptr);
    EXPECT_EQ (program->getNumSteps(), 5);
    EXPECT_EQ (program->getText (0.5f, 64), "Strong 50 Hz");

    program->setValueNotifyingHost (1.0f); // the last of the five
    processOneBlock (*plugin);

    EXPECT_EQ (plugin->getCurrentProgram(), 4);
    EXPECT_EQ (program->getCurrentValueAsText(), "Buzz Kill");
    EXPECT_EQ (shownValues (*plugin), (juce::StringArray { "50.0 Hz", "8", "44.0 dB", "Q 32", "On" }));
}

TEST (HostedState, AStateTheHostSavedRestoresANewInstance)
{
    auto source = loadHostedPlugin();
    ASSERT_NE (source, nullptr);
    source->prepareToPlay (48000.0, 256);

    // Plain values 55.5 Hz, 6, 33.5 dB, Q 12.5 (the skew of "q" bends its normalised scale), on.
    hostedParameter (*source, vst3IdFor (Params::ids::freq))->setValueNotifyingHost ((55.5f - 45.0f) / 20.0f);
    hostedParameter (*source, vst3IdFor (Params::ids::harmonics))->setValueNotifyingHost ((6.0f - 1.0f) / 7.0f);
    hostedParameter (*source, vst3IdFor (Params::ids::depth))->setValueNotifyingHost ((33.5f - 3.0f) / 45.0f);
    hostedParameter (*source, vst3IdFor (Params::ids::q))->setValueNotifyingHost (std::pow ((12.5f - 5.0f) / 35.0f, 0.6f));
    hostedParameter (*source, vst3IdFor (Params::ids::bypass))->setValueNotifyingHost (1.0f);
    hostedParameter (*source, wrapperBypassId)->setValueNotifyingHost (1.0f);
    processOneBlock (*source);

    const juce::StringArray expected { "55.5 Hz", "6", "33.5 dB", "Q 12", "On" };
    ASSERT_EQ (shownValues (*source), expected);

    // The host's own wrapping of the state, with the plug-in wrapper's trailer inside it.
    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto restored = loadHostedPlugin();
    ASSERT_NE (restored, nullptr);
    restored->prepareToPlay (48000.0, 256);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processOneBlock (*restored);

    EXPECT_EQ (shownValues (*restored), expected);
    EXPECT_EQ (hostedParameter (*restored, wrapperBypassId)->getValue(), 1.0f);
    EXPECT_EQ (restored->getCurrentProgram(), 0);
}
