#include "subtraction/HarmonicWindowFit.h"

#include <cmath>

namespace zel::host
{
namespace
{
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
      levels (channels, numHarmonics, numFrames)
{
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

    // The two windows over this block, weighted by their Hann shapes at its centre (they add to one).
    const auto centre = static_cast<double> (position) + 0.5 * HarmonicRotors::blockLength;
    const auto first = static_cast<int> (std::floor (centre / hop));
    const auto along = (centre - static_cast<double> (first) * hop) / hop;
    const auto rise = std::sin (0.5 * juce::MathConstants<double>::pi * along);
    const double shares[2] = { 1.0 - rise * rise, rise * rise };

    for (int side = 0; side < 2; ++side)
    {
        const auto w = first + side;

        if (w >= sums.numWindows)
            continue;

        weights[static_cast<size_t> (w)] += shares[side] * length;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int k = 0; k < numHarmonics; ++k)
            {
                const auto i = static_cast<size_t> (ch * numHarmonics + k);
                sums.at (w, ch, k) += shares[side] * std::complex<double> (blockReal[i], blockImag[i]);
            }
    }

    position += length;
}

HarmonicWindows HarmonicWindowFit::finish() const
{
    auto amplitudes = sums;

    for (int w = 0; w < amplitudes.numWindows; ++w)
    {
        // A sine of amplitude a sums to a / 2 x the weights.
        const auto weight = weights[static_cast<size_t> (w)];
        const auto scale = weight > 0.0 ? 2.0 / weight : 0.0;
        amplitudes.coverage[static_cast<size_t> (w)] = weight / hop; // a whole window's weights add to one hop

        for (int ch = 0; ch < numChannels; ++ch)
            for (int k = 0; k < numHarmonics; ++k)
                amplitudes.at (w, ch, k) *= scale;
    }

    return amplitudes;
}
} // namespace zel::host
