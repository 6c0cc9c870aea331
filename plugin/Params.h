/*
 * Builds the parameter layout the processor's value tree is constructed from. Each entry joins an
 * ID from ParameterIds.h to a range and a default, and the float entries add a lambda that turns
 * the value into display text.
 */
#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Params
{
namespace detail
{
// One decimal is kept even for whole values, so 50 with " Hz" gives "50.0 Hz"; the unit brings its
// own space.
inline juce::String oneDecimal (float value, const char* unit)
{
    return juce::String (value, 1) + unit;
}
}

/** The five automatable parameters, in the order hosts list them. */
inline juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    using namespace juce;
    AudioProcessorValueTreeState::ParameterLayout layout;

    // A skew of 1 keeps the travel linear: the middle is 55 Hz.
    layout.add (std::make_unique<AudioParameterFloat> (
        ParameterID { ids::freq, 1 }, "Freq",
        NormalisableRange<float> (45.0f, 65.0f, 0.1f, 1.0f), 50.0f,
        AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return detail::oneDecimal (value, " Hz"); })));

    // The upper limit matches the filter bank's eight stages.
    layout.add (std::make_unique<AudioParameterInt> (ParameterID { ids::harmonics, 1 }, "Harmonics", 1, 8, 4));

    layout.add (std::make_unique<AudioParameterFloat> (
        ParameterID { ids::depth, 1 }, "Depth",
        NormalisableRange<float> (3.0f, 48.0f, 0.1f, 1.0f), 24.0f,
        AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return detail::oneDecimal (value, " dB"); })));

    // The skew gives the narrow cuts more of the knob's travel: mid-travel is Q 16, not 22.5.
    layout.add (std::make_unique<AudioParameterFloat> (
        ParameterID { ids::q, 1 }, "Width",
        NormalisableRange<float> (5.0f, 40.0f, 0.1f, 0.6f), 20.0f,
        AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return "Q " + String (static_cast<int> (value)); })));

    // The processor reads this as a float and filters while it is below 0.5, so false starts a new
    // instance filtering.
    layout.add (std::make_unique<AudioParameterBool> (ParameterID { ids::bypass, 1 }, "Bypass", false));

    return layout;
}
} // namespace Params
