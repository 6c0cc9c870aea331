#include "HostedPlugin.h"

#include <gtest/gtest.h>

TEST (HostedPlugin, DescriptionMatchesTheDeclaredIdentity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ZEL_VST3_BUNDLE);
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

    struct Expected { juce::String id, name, defaultText; };
    const Expected expected[] = {
        { vst3IdFor ("freq"),      "Freq",      "50.0 Hz" },
        { vst3IdFor ("harmonics"), "Harmonics", "4" },
        { vst3IdFor ("depth"),     "Depth",     "24.0 dB" },
        { vst3IdFor ("q"),         "Width",     "Q 20" },
        { vst3IdFor ("bypass"),    "Bypass",    "Off" },
        { "1652125811",            "Bypass",    "Off" },   // 0x62797073, "byps": the wrapper's own
        { "1886548852",            "Program",   "50 Hz (EU)" },  // 0x70727374
    };

    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 7);

    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (i);
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        EXPECT_EQ (p->getName (64), expected[i].name);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText);
        EXPECT_TRUE (p->isAutomatable());
    }

    EXPECT_EQ (plugin->getBypassParameter(), params[5]);
}

TEST (HostedPlugin, FixedAnswersOfAnInstance)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "ZEL MULVO");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_FALSE (plugin->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (plugin->hasEditor());
}
