/*
 * Turns the signal back along each harmonic's phase sample by sample and sums it under a Hann
 * window over one span, from which the levels are read. Calls may be of any length, because the
 * place within the rotors' block is kept between them.
 */
#include "subtraction/PhaseLockedLevels.h"
#include "subtraction/SpanLevels.h"

#include <cmath>

namespace zel::host
{
PhaseLockedLevels::PhaseLockedLevels (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics,
                                      int channels, juce::int64 start, juce::int64 length)
    : rotors (sampleRate, std::move (hzAtSeconds), harmonics), numChannels (channels),
      numHarmonics (static_cast<int> (harmonics.size())), spanStart (start), spanLength (juce::jmax<juce::int64> (length, 1)),
      sumReal (static_cast<size_t> (channels * numHarmonics)), sumImag (sumReal.size())
{
}

// Samples before the span must be passed in too: they add nothing to the sums, but they move the
// rotors on to the right phase.
void PhaseLockedLevels::add (const juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position)
{
    jassert (position == nextPosition);
    const auto windowStep = juce::MathConstants<double>::twoPi / static_cast<double> (spanLength);
    const std::complex<double> windowTurn (std::cos (windowStep), std::sin (windowStep));
    std::complex<double> windowPhasor;

    for (int i = 0; i < numSamples; ++i, ++inBlock)
    {
        const auto n = position + i;

        // The window's cosine, computed afresh once a block and turned within it.
        if (inBlock == HarmonicRotors::blockLength || i == 0)
            windowPhasor = std::polar (1.0, windowStep * (static_cast<double> (n - spanStart) + 0.5));
        else
            windowPhasor = { windowPhasor.real() * windowTurn.real() - windowPhasor.imag() * windowTurn.imag(),
                             windowPhasor.real() * windowTurn.imag() + windowPhasor.imag() * windowTurn.real() };

        // `inBlock` starts at a full block, so the very first sample fetches the first phasors.
        if (inBlock == HarmonicRotors::blockLength)
        {
            rotors.next();
            inBlock = 0;
        }

        if (n < spanStart || n >= spanStart + spanLength)
            continue;

        const auto window = 0.5 - 0.5 * windowPhasor.real();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = window * static_cast<double> (buffer.getSample (ch, i));
            double* __restrict sumRe = sumReal.data() + ch * numHarmonics;
            double* __restrict sumIm = sumImag.data() + ch * numHarmonics;

            for (int k = 0; k < numHarmonics; ++k)
            {
                sumRe[k] += x * rotors.realOf (k)[inBlock];
                // The minus sign multiplies by the phasor's conjugate, which is what turns the
                // harmonic back.
                sumIm[k] -= x * rotors.imagOf (k)[inBlock];
            }
        }
    }

    nextPosition = position + numSamples;
}

std::vector<double> PhaseLockedLevels::levelsInDecibels() const
{
    return levelsFromHannSums (sumReal, sumImag, numChannels, numHarmonics, spanLength);
}
} // namespace zel::host
