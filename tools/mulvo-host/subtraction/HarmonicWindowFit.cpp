#include "subtraction/HarmonicWindowFit.h"

#include <cmath>

namespace zel::host
{
namespace
{
// How far around a block its moment's loudness is measured: a drum hit or a syllable's onset,
// and not so far that the weights turn the window's smooth shape into a ragged one.
constexpr double loudnessReachSeconds = 0.15;

int numWindowsFor (juce::int64 numFrames, int hop)
{
    // Window w covers samples (w - 1) x hop to (w + 1) x hop; the last one reaches past the end.
    return static_cast<int> (numFrames / hop) + 2;
}
} // namespace

HarmonicWindowFit::HarmonicWindowFit (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                                      int channels, int hopLength, juce::int64 numFrames)
    : rotors (sampleRate, std::move (hzAtSeconds), harmonics), numChannels (channels),
      numHarmonics (static_cast<int> (harmonics.size())), hop (hopLength),
      weights (static_cast<size_t> (numWindowsFor (numFrames, hopLength))),
      blockReal (static_cast<size_t> (channels * numHarmonics)), blockImag (blockReal.size()),
      levels (channels, numHarmonics, numFrames),
      aroundBlocks (juce::jmax (1, juce::roundToInt (loudnessReachSeconds * sampleRate / HarmonicRotors::blockLength))),
      waiting (static_cast<size_t> (2 * aroundBlocks + 2))
{
    spans.assign (weights.size(), 0.0);

    for (auto& block : waiting)
    {
        block.real.resize (blockReal.size());
        block.imag.resize (blockReal.size());
    }

    jassert (hop % HarmonicRotors::blockLength == 0);
    sums.hop = hop;
    sums.resize (numWindowsFor (numFrames, hop), numChannels, numHarmonics);
}

void HarmonicWindowFit::add (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int offset = 0; offset < numSamples; offset += HarmonicRotors::blockLength)
        addBlock (buffer, offset, juce::jmin (HarmonicRotors::blockLength, numSamples - offset));
}

void HarmonicWindowFit::addBlock (const juce::AudioBuffer<float>& buffer, int offset, int length)
{
    jassert (position % HarmonicRotors::blockLength == 0);
    rotors.next();
    std::fill (blockReal.begin(), blockReal.end(), 0.0);
    std::fill (blockImag.begin(), blockImag.end(), 0.0);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        rotors.addTurnedBack (buffer.getReadPointer (ch, offset), length,
                              blockReal.data() + ch * numHarmonics, blockImag.data() + ch * numHarmonics);
    }

    levels.addBlock (position, length, blockReal, blockImag);

    auto& block = waiting[static_cast<size_t> (received % static_cast<juce::int64> (waiting.size()))];
    block.position = position;
    block.length = length;
    block.real = blockReal;
    block.imag = blockImag;
    double power = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch, offset);

        for (int n = 0; n < length; ++n)
            power += juce::square (static_cast<double> (samples[n]));
    }

    totalPower += power / length;
    block.powerSoFar = totalPower;
    ++received;
    position += length;

    for (; weighed + aroundBlocks < received; ++weighed)
        weigh (weighed);
}

void HarmonicWindowFit::weigh (juce::int64 index)
{
    // The mean power of the blocks around this one, as far as they reach into the signal.
    const auto size = static_cast<juce::int64> (waiting.size());
    const auto from = juce::jmax<juce::int64> (0, index - aroundBlocks), to = juce::jmin (received - 1, index + aroundBlocks);
    const auto before = from > 0 ? waiting[static_cast<size_t> ((from - 1) % size)].powerSoFar : 0.0;
    const auto power = juce::jmax (0.0, waiting[static_cast<size_t> (to % size)].powerSoFar - before) / static_cast<double> (to - from + 1);
    addToWindows (waiting[static_cast<size_t> (index % size)], 1.0 / (power + 1.0e-30));
}

void HarmonicWindowFit::addToWindows (const PendingBlock& block, double weight)
{
    // The two windows over this block, weighted by their Hann shapes at its centre (they add to one).
    const auto centre = static_cast<double> (block.position) + 0.5 * HarmonicRotors::blockLength;
    const auto first = static_cast<int> (std::floor (centre / hop));
    const auto along = (centre - static_cast<double> (first) * hop) / hop;
    const auto rise = std::sin (0.5 * juce::MathConstants<double>::pi * along);
    const double shares[2] = { 1.0 - rise * rise, rise * rise };

    for (int side = 0; side < 2; ++side)
    {
        const auto w = first + side;

        if (w >= sums.numWindows)
            continue;

        spans[static_cast<size_t> (w)] += shares[side] * block.length;
        weights[static_cast<size_t> (w)] += weight * shares[side] * block.length;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int k = 0; k < numHarmonics; ++k)
            {
                const auto i = static_cast<size_t> (ch * numHarmonics + k);
                sums.at (w, ch, k) += weight * shares[side] * std::complex<double> (block.real[i], block.imag[i]);
            }
    }
}

HarmonicWindows HarmonicWindowFit::finish()
{
    for (; weighed < received; ++weighed)
        weigh (weighed);

    auto amplitudes = sums;

    for (int w = 0; w < amplitudes.numWindows; ++w)
    {
        // A sine of amplitude a sums to a / 2 x the weights.
        const auto weight = weights[static_cast<size_t> (w)];
        const auto scale = weight > 0.0 ? 2.0 / weight : 0.0;
        amplitudes.coverage[static_cast<size_t> (w)] = spans[static_cast<size_t> (w)] / hop; // a whole window's shape adds to one hop

        for (int ch = 0; ch < numChannels; ++ch)
            for (int k = 0; k < numHarmonics; ++k)
                amplitudes.at (w, ch, k) *= scale;
    }

    return amplitudes;
}
} // namespace zel::host
