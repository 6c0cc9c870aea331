/*
 * Gathers block sums under a Hann window over the span and turns such sums into decibels; the
 * conversion stands apart so that sums weighted sample by sample can use it too.
 */
#include "subtraction/SpanLevels.h"

#include <cmath>

namespace zel::host
{
SpanLevels::SpanLevels (int channels, int harmonics, juce::int64 length)
    : numChannels (channels), numHarmonics (harmonics), spanLength (juce::jmax<juce::int64> (length, 1)),
      sumReal (static_cast<size_t> (channels * harmonics)), sumImag (sumReal.size())
{
}

void SpanLevels::addBlock (juce::int64 blockStart, int length, const std::vector<double>& real, const std::vector<double>& imag)
{
    // One weight serves the whole block: in a span of 1000, a block of 100 from 200 has its centre
    // at 250 and weighs 0.5. Positions count from the span's start.
    const auto centre = static_cast<double> (blockStart) + 0.5 * length;
    const auto weight = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * centre / static_cast<double> (spanLength));

    for (size_t i = 0; i < sumReal.size(); ++i)
    {
        sumReal[i] += weight * real[i];
        sumImag[i] += weight * imag[i];
    }
}

std::vector<double> SpanLevels::levelsInDecibels() const
{
    return levelsFromHannSums (sumReal, sumImag, numChannels, numHarmonics, spanLength);
}

std::vector<double> levelsFromHannSums (const std::vector<double>& sumReal, const std::vector<double>& sumImag,
                                        int numChannels, int numHarmonics, juce::int64 spanLength)
{
    // A sine of amplitude a sums to a x span / 4 under the Hann window.
    const auto scale = 4.0 / static_cast<double> (spanLength);
    std::vector<double> levels;

    for (int k = 0; k < numHarmonics; ++k)
    {
        double power = 0.0;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto i = static_cast<size_t> (ch * numHarmonics + k);
            power += (sumReal[i] * sumReal[i] + sumImag[i] * sumImag[i]) * scale * scale;
        }

        // Powers are averaged, not decibels: a full-scale sine in one of two channels gives 0.5,
        // about -3 dB. The floor makes silence read -200 dB instead of minus infinity.
        power /= juce::jmax (1, numChannels);
        levels.push_back (10.0 * std::log10 (juce::jmax (power, 1.0e-20)));
    }

    return levels;
}
} // namespace zel::host
