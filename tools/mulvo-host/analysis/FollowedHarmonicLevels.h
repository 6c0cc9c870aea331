#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <functional>
#include <vector>

namespace zel::host
{
/** The levels of harmonics 1 to N of a fundamental that moves, over one stretch of a signal:
    like HarmonicLevels, but each harmonic is followed along the fundamental's path, so a hum
    that drifts is measured in full wherever it goes. */
class FollowedHarmonicLevels
{
public:
    FollowedHarmonicLevels (double sampleRate, std::function<double (double)> hzAtSeconds, int numHarmonics,
                            int numChannels, juce::int64 spanStart, juce::int64 spanLength);

    void add (const juce::AudioBuffer<float>&, int numSamples, juce::int64 position);

    /** Harmonic 1 first, in dB relative to a full-scale sine, as the power mean over channels. */
    std::vector<double> levelsInDecibels() const;

private:
    double sampleRate;
    std::function<double (double)> hzAt;
    int numHarmonics;
    juce::int64 spanStart, spanLength, nextPosition = 0;
    double phase = 0.0;                                  // of the fundamental, at nextPosition
    std::vector<std::vector<std::complex<double>>> sums; // [channel][harmonic - 1]
};
} // namespace zel::host
