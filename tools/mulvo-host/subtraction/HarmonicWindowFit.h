#pragma once

#include "subtraction/HarmonicRotors.h"
#include "subtraction/HarmonicWindows.h"
#include "subtraction/SpanLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zel::host
{
/** Measures each harmonic's complex amplitude along the fundamental's phase, in Hann windows of
    two hops that overlap by half, in one pass over a signal.

    In each window this is the least-squares fit of a sinusoid that keeps to the phase: the
    windowed sum of the signal turned back by the harmonic's phase. The harmonics are far
    apart for a window half a second long, so each is fitted on its own. The sums are gathered a
    short block at a time and weighted by the window at the block's centre, which keeps the
    cost to one multiply-add per sample, harmonic and channel. */
class HarmonicWindowFit
{
public:
    HarmonicWindowFit (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                       int numChannels, int hop, juce::int64 numFrames);

    /** Adds the next samples; every call but the last must bring a whole number of blocks
        (HarmonicRotors::blockLength). */
    void add (const juce::AudioBuffer<float>&, int numSamples);

    HarmonicWindows finish() const;

    /** Each harmonic's level over the whole signal, as added so far. */
    std::vector<double> levelsInDecibels() const { return levels.levelsInDecibels(); }

private:
    void addBlock (const juce::AudioBuffer<float>&, int offset, int length);

    HarmonicRotors rotors;
    int numChannels, numHarmonics, hop;
    juce::int64 position = 0;
    HarmonicWindows sums;
    std::vector<double> weights;              // per window: the sum of its weights over the samples
    std::vector<double> blockReal, blockImag; // [channel][harmonic]: the current block's sums
    SpanLevels levels;
};
} // namespace zel::host
