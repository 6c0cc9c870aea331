#pragma once

#include "analysis/Decimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace zel::host
{
/** The part of a recording where hum lives, up to the 20th harmonic of 65 Hz, at a low sample
    rate (about 6 kHz). Only the samples not yet discarded are held, so a reader that takes
    what it needs as it goes keeps a few seconds of it, however long the recording. */
class LowBand
{
public:
    static constexpr double topHz = 1400.0;

    LowBand (double sampleRate, int numChannels);

    void add (const juce::AudioBuffer<float>&, int numFrames);
    /** Forgets the oldest samples: the held ones then start that many later. */
    void discard (int numSamples);

    double getRate() const noexcept { return rate; }
    int getNumChannels() const noexcept { return static_cast<int> (channels.size()); }
    const std::vector<float>& getChannel (int index) const { return channels[static_cast<size_t> (index)]; }
    /** How many samples the whole recording gives, for one of numFrames frames at the input rate. */
    juce::int64 lengthFor (juce::int64 numFrames) const { return decimators.front().outputsFor (numFrames); }

private:
    double rate;
    std::vector<Decimator> decimators;
    std::vector<std::vector<float>> channels;
};
} // namespace zel::host
