// Automation as a host sends it, values that are not numbers included: a host's bug must not
// leave the plug-in's filters, and so the user's mix, full of NaN.
#include "plugin/ParameterIds.h"
#include "tests/support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** A 50 Hz hum at 0.5 through the hosted instance, block after block. */
class HumThroughHost
{
public:
    explicit HumThroughHost (juce::AudioPluginInstance& p) : plugin (p) {}

    struct Run
    {
        int nonFinite = 0;
        float outputPeak = 0.0f;
    };

    Run blocks (int count)
    {
        Run run;

        for (int b = 0; b < count; ++b)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 50.0 * static_cast<double> (sample) / 48000.0)));

            plugin.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    run.nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;

            run.outputPeak = buffer.getMagnitude (0, buffer.getNumSamples());
        }

        return run;
    }

private:
    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer { 2, 480 };
    juce::MidiBuffer midi;
    long sample = 0;
};
} // namespace

TEST (HostedAutomation, ANotANumberFromTheHostKeepsTheOutputFiniteAndTheCutWorking)
{
    for (auto* id : { Params::ids::freq, Params::ids::depth, Params::ids::q, Params::ids::harmonics, Params::ids::bypass })
    {
        SCOPED_TRACE (id);
        auto plugin = loadHostedPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 480);

        auto* parameter = hostedParameter (*plugin, vst3IdFor (id));
        ASSERT_NE (parameter, nullptr);
        const auto before = parameter->getValue();

        HumThroughHost hum (*plugin);
        EXPECT_EQ (hum.blocks (100).nonFinite, 0);

        parameter->setValue (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (hum.blocks (20).nonFinite, 0);

        parameter->setValue (before);
        const auto after = hum.blocks (100);
        EXPECT_EQ (after.nonFinite, 0);
        // 24 dB down at the default settings: the filters carried on from finite state.
        EXPECT_LT (after.outputPeak, 0.5f * 0.1f);
    }
}
