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
    cost to one multiply-add per sample, harmonic and channel.

    Within a window, the moments where the recording is loud count less (each block weighs the
    inverse of the power around it, over a few tenths of a second): a drum hit, a word or a
    note's attack adds more to a harmonic than the hum does there, while between them the hum
    sounds almost alone. Steady noise weighs every moment alike. */
class HarmonicWindowFit
{
public:
    HarmonicWindowFit (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                       int numChannels, int hop, juce::int64 numFrames);

    /** Adds the next samples; every call but the last must bring a whole number of blocks
        (HarmonicRotors::blockLength). */
    void add (const juce::AudioBuffer<float>&, int numSamples);

    /** The windows' amplitudes, once every sample has been added. */
    HarmonicWindows finish();

    /** Each harmonic's level over the whole signal, as added so far. */
    std::vector<double> levelsInDecibels() const { return levels.levelsInDecibels(); }

private:
    /** A block measured, waiting for the blocks after it to say how loud its moment was. */
    struct PendingBlock
    {
        juce::int64 position = 0;
        int length = 0;
        double powerSoFar = 0.0;        // the blocks' mean powers added up to this one
        std::vector<double> real, imag; // [channel][harmonic]
    };

    void addBlock (const juce::AudioBuffer<float>&, int offset, int length);
    void weigh (juce::int64 block);
    void addToWindows (const PendingBlock&, double weight);

    HarmonicRotors rotors;
    int numChannels, numHarmonics, hop;
    juce::int64 position = 0;
    HarmonicWindows sums;
    std::vector<double> weights;              // per window: the sum of its weights over the samples
    std::vector<double> blockReal, blockImag; // [channel][harmonic]: the current block's sums
    SpanLevels levels;
    std::vector<double> spans;         // per window: the sum of its Hann shape over the samples
    int aroundBlocks;                  // blocks either side whose power weighs a block
    std::vector<PendingBlock> waiting; // a ring of the latest 2 x aroundBlocks + 2 blocks
    double totalPower = 0.0;
    juce::int64 received = 0, weighed = 0; // blocks measured, and blocks added to their windows
};
} // namespace zel::host
