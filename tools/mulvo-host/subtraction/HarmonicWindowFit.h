#pragma once

#include "analysis/Decimator.h"
#include "subtraction/HarmonicRotors.h"
#include "subtraction/HarmonicWindows.h"
#include "subtraction/SpanLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <deque>

namespace zel::host
{
/** Measures each harmonic's complex amplitude along the fundamental's phase, in Hann windows of
    two hops that overlap by half, in one pass over a signal.

    In each window this is the least-squares fit of a sinusoid that keeps to the phase: the
    windowed sum of the signal turned back by the harmonic's phase. The harmonics are far
    apart for a window half a second long, so each is fitted on its own. The sums are gathered a
    short block at a time, each sample weighed by the two windows over it.

    The hum lies below a few kilohertz, so the signal is first lowered to a rate a few times its
    highest harmonic (a linear-phase low-pass flat to a ten-thousandth there, 80 dB down where
    anything would fold onto it, each output centred on an input sample): the sums cost a
    multiply-add per harmonic and channel for every tenth or so of the samples, not every one.

    Within a window, the moments where the recording is loud count less (each block weighs the
    inverse of the power around it, over a few tenths of a second, measured on the signal as it
    came): a drum hit, a word or a note's attack adds more to a harmonic than the hum does
    there, while between them the hum sounds almost alone. Steady noise weighs every moment
    alike. */
class HarmonicWindowFit
{
public:
    /** By how much the fit lowers the sample rate when the highest harmonic it measures reaches
        highestHz: a hop must be a whole number of blockLength x this many samples. */
    static int decimationFor (double sampleRate, double highestHz);

    HarmonicWindowFit (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                       int numChannels, int hop, juce::int64 numFrames, double highestHz);

    /** Adds the next samples, any number at a time. */
    void add (const juce::AudioBuffer<float>&, int numSamples);

    /** The windows' amplitudes, once every sample has been added. */
    HarmonicWindows finish();

    /** Each harmonic's level over the whole signal, as added so far. */
    std::vector<double> levelsInDecibels() const { return levels.levelsInDecibels(); }

private:
    /** A block measured, waiting for the blocks after it to say how loud its moment was. */
    struct PendingBlock
    {
        juce::int64 position = 0; // in samples of the lowered rate
        int length = 0;
        double power = 0.0;                       // the input's mean power over the block
        std::vector<double> real, imag;           // [channel][harmonic]: the block's sums
        std::vector<double> laterReal, laterImag; // the same, each sample weighed by the later window's share
        double laterShare = 0.0;                  // the later window's shares added up over the block
    };

    void measureLowered();
    void measureBlock (int length, double power);
    void weigh (juce::int64 block);
    void addToWindows (const PendingBlock&, double weight);

    int factor;
    std::vector<Decimator> decimators;
    std::vector<std::vector<float>> lowered; // per channel: the lowered samples not yet measured
    std::deque<double> blockPowers;          // the input's mean power over each block not yet measured
    double powerInBlock = 0.0;
    int samplesInBlock = 0;
    size_t loweredUsed = 0;                         // of `lowered`, the samples measured already
    juce::int64 loweredLength, loweredPosition = 0; // the lowered signal's length, and the next sample to measure

    HarmonicRotors rotors;
    int numChannels, numHarmonics, hop; // hop in lowered samples
    HarmonicWindows sums;
    std::vector<double> weights;              // per window: the sum of its weights over the samples
    std::vector<double> blockReal, blockImag; // [channel][harmonic]: the current block's sums
    std::vector<double> laterReal, laterImag; // and weighed by the later window's share
    std::vector<float> risingPart;            // a block of one channel, weighed by that share
    SpanLevels levels;
    std::vector<double> spans;             // per window: the sum of its Hann shape over the samples
    int aroundBlocks;                      // blocks either side whose power weighs a block
    std::vector<PendingBlock> waiting;     // a ring of the latest 2 x aroundBlocks + 2 blocks
    juce::int64 received = 0, weighed = 0; // blocks measured, and blocks added to their windows
};
} // namespace zel::host
