#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <vector>

namespace zel::host
{
/** The levels of a few chosen frequencies over one stretch of a signal.

    Each level is a Hann-windowed DFT evaluated at exactly its frequency, so a narrow cut that
    removes that frequency shows in full, and broadband noise or music elsewhere in the signal
    leaks in only through the window's narrow main lobe. The signal arrives block by block, so
    a file of any length is measured in one pass. */
class HarmonicLevels
{
public:
    HarmonicLevels (double sampleRate, std::vector<double> frequencies, int numChannels,
                    juce::int64 spanStart, juce::int64 spanLength);

    /** Adds samples 0 to numSamples - 1 of the buffer, which sit at `position` in the signal;
        samples outside the measured stretch are ignored. */
    void add (const juce::AudioBuffer<float>&, int numSamples, juce::int64 position);

    /** For each frequency, the amplitude of a sine of that frequency in dB relative to full
        scale (a full-scale sine is 0 dB), as the power mean over the channels. */
    std::vector<double> levelsInDecibels() const;

private:
    double sampleRate;
    std::vector<double> frequencies;
    juce::int64 spanStart, spanLength;
    std::vector<std::vector<std::complex<double>>> sums; // [channel][frequency]
};
} // namespace zel::host
