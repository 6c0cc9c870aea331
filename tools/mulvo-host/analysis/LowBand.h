#pragma once

#include "analysis/Decimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace zel::host
{
/** The part of a recording where hum lives, up to the 20th harmonic of 65 Hz, kept whole at
    a low sample rate (about 6 kHz): ten minutes of stereo take 29 MB. */
class LowBand
{
public:
    static constexpr double topHz = 1400.0;

    LowBand (double sampleRate, int numChannels);

    void add (const juce::AudioBuffer<float>&, int numFrames);

    double getRate() const noexcept                               { return rate; }
    int getNumChannels() const noexcept                           { return static_cast<int> (channels.size()); }
    const std::vector<float>& getChannel (int index) const        { return channels[static_cast<size_t> (index)]; }

private:
    double rate;
    std::vector<Decimator> decimators;
    std::vector<std::vector<float>> channels;
};
} // namespace zel::host
