#pragma once

#include "subtraction/HarmonicRotors.h"
#include "subtraction/SpanLevels.h"
#include "subtraction/SteadyHum.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zel::host
{
/** Takes a modelled hum out of a signal, in one pass, block by block.

    Each window's model is a sinusoid per harmonic that keeps to the fundamental's phase, with
    its own amplitude and its own slow turn; neighbouring windows are cross-faded with the
    same Hann halves that measured them (they add to one), so the hum's amplitude and phase
    glide from window to window without a step. The model is computed in double precision
    and the signal is changed only by it. */
class HumSubtractor
{
public:
    HumSubtractor (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics, HumModel,
                   juce::int64 numFrames);

    /** Subtracts the hum from the next samples, in place; every call but the last must bring
        a whole number of blocks (HarmonicRotors::blockLength). */
    void process (juce::AudioBuffer<float>&, int numSamples);

    /** Each harmonic's level in what is left, over the whole signal as processed so far. */
    std::vector<double> levelsLeftInDecibels() const { return left.levelsInDecibels(); }

private:
    void startWindowPair (int first);
    void amplitudesAt (juce::int64 sample, std::vector<double>& re, std::vector<double>& im) const;
    void subtractBlock (juce::AudioBuffer<float>&, int offset, int length);
    void measureLeft (const float* samples, int channel, int length);

    HarmonicRotors rotors;
    HumModel model;
    int numChannels, numHarmonics, hop;
    juce::int64 position = 0;
    int pairFirst = -1;

    // Per harmonic: each window's own turn, as a phasor at the current block's start and its step over a block.
    std::vector<std::complex<double>> turned[2], turnStep[2];
    std::vector<double> startRe, startIm, endRe, endIm; // [channel][harmonic]
    std::vector<double> leftRe, leftIm;                 // [channel][harmonic]: the block's output turned back
    SpanLevels left;
};
} // namespace zel::host
