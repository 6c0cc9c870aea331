#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace zel::host
{
/** How mulvo-host names, reads and sets the parameters of a hosted VST3 plug-in.

    A VST3 host sees only numeric parameter IDs, normalised values and the plug-in's texts.
    A JUCE plug-in's numeric IDs are hashes of its string IDs, so the host accepts either form,
    and it reads plain values (hertz, decibels, counts) from the plug-in's own value texts. */
namespace HostedParameters
{
/** The numeric VST3 ID that JUCE's wrapper gives a string parameter ID. */
juce::String vst3IdFor (const juce::String& stringId);

/** The string ID when it is one of ZEL MULVO's, the numeric VST3 ID otherwise. */
juce::String displayIdOf (const juce::AudioProcessorParameter&);

/** The parameter with this string ID or numeric VST3 ID, or null. */
juce::AudioProcessorParameter* find (juce::AudioProcessor&, const juce::String& id);

/** The only number in a text, as in "50.0 Hz" or "Q 20"; nothing when there is none or
        more than one. */
std::optional<double> numberIn (const juce::String& text);

/** The plain values a parameter takes, read from its texts at both ends of its travel.
        A parameter whose end texts are not numbers (a switch, a program list) takes the index
        of one of its steps; one without steps takes its normalised value. */
struct PlainRange
{
    double minimum = 0.0, maximum = 1.0;
    double step = 0.0;        // 0: any value in between
    bool isStepIndex = false; // the plain value counts steps from 0
    bool isNormalised = false;

    juce::String describe() const;
};

PlainRange plainRangeOf (const juce::AudioProcessorParameter&);

/** The plain values a parameter takes, in words: "45 to 65", "0 (Off) or 1 (On)". */
juce::String describeValues (const juce::AudioProcessorParameter&);

/** The parameter's current plain value, when its text shows one. */
std::optional<double> plainValueOf (const juce::AudioProcessorParameter&);

/** Converts a plain value to the normalised value the host sends; throws ToolError
        (ExitCode::badCommandLine) when it lies outside the range or between the steps. */
float normalisedFor (juce::AudioProcessorParameter&, const juce::String& id, double plainValue);

/** The parameter a host drives to change programs, found by watching which one moves when
        the current program is selected again (JUCE's hosting does not publish the flag). */
juce::AudioProcessorParameter* findProgramChangeParameter (juce::AudioPluginInstance&);
}
} // namespace zel::host
