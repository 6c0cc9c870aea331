#pragma once

#include "subtraction/HarmonicRotors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>

namespace zel::host
{
/** The levels of chosen harmonics of a fundamental that moves, over one stretch of a signal:
    each harmonic turned back along the fundamental's integrated phase and summed under a Hann
    window over the stretch, so a drifting hum is measured in full wherever it goes. The
    phasors come from HarmonicRotors, a block at a time, which keeps it cheap enough to
    measure every render before and after. */
class PhaseLockedLevels
{
public:
    PhaseLockedLevels (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                       int numChannels, juce::int64 spanStart, juce::int64 spanLength);

    /** Adds the next samples of the signal, which sit at `position` (calls come in order). */
    void add (const juce::AudioBuffer<float>&, int numSamples, juce::int64 position);

    /** One per harmonic, in dB relative to a full-scale sine, as the power mean over channels. */
    std::vector<double> levelsInDecibels() const;

private:
    HarmonicRotors rotors;
    int numChannels, numHarmonics;
    juce::int64 spanStart, spanLength, nextPosition = 0;
    int inBlock = HarmonicRotors::blockLength;
    std::vector<double> sumReal, sumImag; // [channel][harmonic]
};
} // namespace zel::host
