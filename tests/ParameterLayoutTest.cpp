/*
 * Pins what a host is told about the parameters: their number, order, IDs, names, version hints
 * and flags.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::RangedAudioParameter& parameter (MulvoProcessor& p, const char* id)
{
    auto* param = p.apvts.getParameter (id);
    EXPECT_NE (param, nullptr) << id;
    return *param;
}
} // namespace

TEST (ParameterLayout, HostSeesFiveParametersInOrder)
{
    MulvoProcessor processor;
    const auto& params = processor.getParameters();

    // Stops the test on a wrong count, because the loop below indexes five entries whatever the
    // size.
    ASSERT_EQ (params.size(), 5);
    const char* expected[][2] = { { "freq", "Freq" }, { "harmonics", "Harmonics" }, { "depth", "Depth" }, { "q", "Width" }, { "bypass", "Bypass" } };

    for (int i = 0; i < 5; ++i)
    {
        // getParameters() hands out a base class without an ID, hence the cast; the assertion
        // guards the calls through its result.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected[i][0]);
        EXPECT_EQ (withId->getName (100), expected[i][1]);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_EQ (withId->getLabel(), "");
    }
}
