#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace zel::host
{
/** The frequencies a hum plug-in is cutting, read from what it shows its host. */
struct CutFrequencies
{
    double fundamental = 0.0;
    std::vector<double> frequencies; // harmonic 1 first, only those below Nyquist
};

/** Reads "freq" and "harmonics" through the plug-in's texts; nothing when it has no such
    parameters or their texts show no numbers. */
std::optional<CutFrequencies> cutFrequenciesOf (juce::AudioPluginInstance&, double sampleRate);
} // namespace zel::host
