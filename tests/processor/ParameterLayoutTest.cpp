/*
 * Pins down the parameters as a host and the saved state see them: ids, order, ranges, display
 * texts and snapping. The tables hold plain values such as 50 Hz, while JUCE's parameter calls
 * work in 0 to 1, so the tests convert with the parameter's own range on the way in and out.
 * Results are read back as text or from the raw atomic of the value tree state, which holds plain
 * values.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Throwing on an unknown id makes the test fail with that id in the message, where a null pointer
// would crash the run.
juce::RangedAudioParameter& parameter (MulvoProcessor& p, const char* id)
{
    auto* param = p.apvts.getParameter (id);
    if (param == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *param;
}

struct RangeCase
{
    const char* id;
    float minimum, maximum, interval, skew, defaultValue;
    const char* defaultText;
};

const RangeCase ranges[] = {
    { "freq", 45.0f, 65.0f, 0.1f, 1.0f, 50.0f, "50.0 Hz" },
    { "harmonics", 1.0f, 8.0f, 1.0f, 1.0f, 4.0f, "4" },
    { "depth", 3.0f, 48.0f, 0.1f, 1.0f, 24.0f, "24.0 dB" },
    { "q", 5.0f, 40.0f, 0.1f, 0.6f, 20.0f, "Q 20" },
    { "bypass", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "Off" },
};

struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

// Freq and depth round to one decimal, so 59.96 reads 60.0 and 47.94 reads 47.9. The q text drops
// its fraction instead: 19.9 lies on the 0.1 grid and still reads Q 19.
const TextCase texts[] = {
    { "freq", 45.0f, "45.0 Hz" },
    { "freq", 65.0f, "65.0 Hz" },
    { "freq", 59.96f, "60.0 Hz" },
    { "depth", 3.0f, "3.0 dB" },
    { "depth", 47.94f, "47.9 dB" },
    { "q", 5.0f, "Q 5" },
    { "q", 40.0f, "Q 40" },
    { "q", 19.0f, "Q 19" },
    { "q", 19.9f, "Q 19" },
    { "q", 16.9f, "Q 16" },
    { "harmonics", 8.0f, "8" },
    { "bypass", 1.0f, "On" },
};
} // namespace

TEST (ParameterLayout, HostSeesFiveParametersInOrder)
{
    MulvoProcessor processor;
    const auto& params = processor.getParameters();

    // The loop below indexes five entries, so a wrong count has to stop the test here.
    ASSERT_EQ (params.size(), 5);
    const char* expected[][2] = { { "freq", "Freq" }, { "harmonics", "Harmonics" }, { "depth", "Depth" }, { "q", "Width" }, { "bypass", "Bypass" } };

    for (int i = 0; i < 5; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected[i][0]);
        EXPECT_EQ (withId->getName (100), expected[i][1]);
        EXPECT_EQ (withId->getVersionHint(), 1);
        // The label stays empty because the unit is already part of the value text, as in "50.0
        // Hz".
        EXPECT_EQ (withId->getLabel(), "");
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_FALSE (withId->isOrientationInverted());
    }

    EXPECT_TRUE (params[4]->isBoolean());
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
}

TEST (ParameterLayout, RangesDefaultsAndDefaultTexts)
{
    MulvoProcessor processor;

    for (const auto& c : ranges)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);
        const auto& range = p.getNormalisableRange();

        EXPECT_FLOAT_EQ (range.start, c.minimum);
        EXPECT_FLOAT_EQ (range.end, c.maximum);
        EXPECT_FLOAT_EQ (range.interval, c.interval);
        EXPECT_FLOAT_EQ (range.skew, c.skew);
        EXPECT_FALSE (range.symmetricSkew);
        // The default is stored normalised. For freq it is (50 - 45) / 20 = 0.25, which converts
        // back to 50.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), c.defaultValue);
        EXPECT_EQ (p.getCurrentValueAsText(), c.defaultText);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (c.id)->load(), c.defaultValue);
    }
}

TEST (ParameterLayout, ValueTexts)
{
    MulvoProcessor processor;

    for (const auto& c : texts)
    {
        auto& p = parameter (processor, c.id);
        // The 64 is the longest text the caller accepts, well above the length of these strings.
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 64), c.text) << c.id << " = " << c.value;
    }
}

TEST (ParameterLayout, WidthIsSkewedTowardsTheNarrowCuts)
{
    MulvoProcessor processor;
    auto& q = parameter (processor, "q");

    // With skew 0.6 the halfway position maps to 0.5^(1/0.6), about 0.315, and 5 + 35 * 0.315 is
    // about 16.0. A linear range would give 22.5.
    q.setValueNotifyingHost (0.5f);
    const auto plain = processor.apvts.getRawParameterValue ("q")->load();

    EXPECT_NEAR (plain, 16.0f, 0.05f);
    EXPECT_EQ (q.getCurrentValueAsText(), "Q 16");
}

TEST (ParameterLayout, ValuesSnapToTheStepGridCountedFromTheMinimum)
{
    MulvoProcessor processor;
    // Snapping rounds the number of steps above the minimum: 50.06 is 50.6 steps of 0.1 above 45,
    // which rounds to 51 and gives 50.1. Requests outside the range, such as 100 and 0 for freq,
    // end at its limits.
    const std::tuple<const char*, float, float> cases[] = {
        { "freq", 50.04f, 50.0f },
        { "freq", 50.06f, 50.1f },
        { "freq", 100.0f, 65.0f },
        { "freq", 0.0f, 45.0f },
        { "depth", 3.26f, 3.3f },
        { "q", 5.04f, 5.0f },
        { "harmonics", 4.4f, 4.0f },
        { "harmonics", 4.6f, 5.0f },
    };

    for (const auto& [id, requested, expected] : cases)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (requested));
        // A step of 0.1 has no exact float form, hence the small tolerance.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (id)->load(), expected, 1.0e-4f) << id << " <- " << requested;
    }
}
